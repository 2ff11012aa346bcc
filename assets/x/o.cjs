/* Vellumor's skin: a quiet, flat look for the main window, as a Qt style sheet.
   The controls keep the backgrounds they were designed with (white buttons, box, list and
   bar); the window and its frame take the button face from the program. The skin adds
   borders, rounded corners, spacing and the blue accents. */

QPushButton {
    background-color: white;
    border: 1px solid #a9b8c9;
    border-radius: 4px;
    padding: 2px 10px;
}
QPushButton:hover {
    border-color: #2f6fae;
    color: #1f4f80;
}
QPushButton:pressed {
    background-color: #dce7f3;
    border-color: #2f6fae;
}
QPushButton:focus {
    border: 2px solid #2f6fae;
}
QPushButton:disabled {
    color: #a3adb8;
    border-color: #d8dfe7;
    background-color: #f3f5f8;
}

QGroupBox {
    border: 1px solid #b9c6d4;
    border-radius: 5px;
    margin-top: 8px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0 4px;
    color: #1f4f80;
}

QLineEdit {
    background-color: white;
    border: 1px solid #b9c6d4;
    border-radius: 3px;
    padding: 0 4px;
    selection-background-color: #2f6fae;
}
QLineEdit:focus {
    border-color: #2f6fae;
}

QTreeView {
    background-color: white;
    border: 1px solid #b9c6d4;
    border-radius: 3px;
    selection-background-color: #2f6fae;
    selection-color: white;
}
QTreeView:focus {
    border-color: #2f6fae;
}
QHeaderView::section {
    background-color: #e9eef4;
    color: #1f3f5f;
    border: none;
    border-bottom: 1px solid #b9c6d4;
    border-right: 1px solid #d3dce6;
    padding: 2px 6px;
}

QProgressBar {
    background-color: white;
    border: 1px solid #b9c6d4;
    border-radius: 4px;
    text-align: center;
}
QProgressBar::chunk {
    background-color: #8fb8e3;
    border-radius: 3px;
}

QScrollBar:horizontal, QScrollBar:vertical {
    background: #eef2f6;
    border: none;
    margin: 0;
}
QScrollBar:horizontal { height: 10px; }
QScrollBar:vertical { width: 10px; }
QScrollBar::handle {
    background: #b9c6d4;
    border-radius: 4px;
    min-width: 24px;
    min-height: 24px;
}
QScrollBar::handle:hover { background: #8fa4ba; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QToolTip {
    background-color: #fdfdfd;
    color: #1f3f5f;
    border: 1px solid #a9b8c9;
    padding: 3px;
}
