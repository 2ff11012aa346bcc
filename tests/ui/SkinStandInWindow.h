#pragma once
// A small stand-in for the main window: the controls the skin and the hover rule look for, by
// their object names and kinds, with the window's white backgrounds.
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>

#include <string>

namespace vellumor::testing {

inline void setWhite(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, Qt::white);
    widget->setPalette(palette);
}

class SkinStandInWindow : public QWidget {
  public:
    SkinStandInWindow() {
        setObjectName("Form1");
        setFixedSize(536, 319);
        setWhite(this, QPalette::Window);
        frame = new QGroupBox("Save PDF Files To This Folder", this);
        frame->setObjectName("Frame2");
        frame->setGeometry(8, 186, 520, 55);
        setWhite(frame, QPalette::Window);
        text = new QLineEdit(frame);
        text->setObjectName("Text1");
        text->setGeometry(15, 20, 452, 23);
        setWhite(text, QPalette::Base);
        button("PushButton7", "...", frame, QRect(472, 20, 32, 23));
        list = new QTreeView(this);
        list->setObjectName("ListView1");
        list->setGeometry(8, 8, 520, 105);
        auto* model = new QStandardItemModel(0, 1, list);
        model->setHorizontalHeaderLabels({"RTF Files"});
        list->setModel(model);
        setWhite(list, QPalette::Base);
        progress = new QProgressBar(this);
        progress->setObjectName("ProgressBar1");
        progress->setGeometry(8, 285, 520, 27);
        setWhite(progress, QPalette::Window);
        button("PushButton1", "Add RTF Files", this, QRect(8, 119, 256, 27));
        button("PushButton4", "Add All RTF Files In Folder", this, QRect(272, 119, 256, 27));
        button("PushButton2", "Start Exporting To PDF", this, QRect(8, 249, 520, 27));
        button("PushButton5", "Clear List", this, QRect(8, 153, 256, 27));
        button("PushButton6", "Load Sample/Example Files", this, QRect(272, 153, 256, 27));
    }

    QPushButton* button(const char* name, const char* text, QWidget* parent, QRect place) {
        auto* made = new QPushButton(text, parent);
        made->setObjectName(name);
        made->setGeometry(place);
        setWhite(made, QPalette::Button);
        return made;
    }

    QGroupBox* frame;
    QLineEdit* text;
    QTreeView* list;
    QProgressBar* progress;
};

}  // namespace vellumor::testing
