#include "ui/Form1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "filelist/ListRemoval.h"
#include "shell/ErrorReporting.h"
#include "ui/Colours.h"
#include "ui/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/Form1Layout.h"
#include "ui/TextProgressBar.h"

namespace vellumor::ui {
namespace {

QFont fontFrom(const FontLayout& layout) {
    QFont font(QString::fromLatin1(layout.face));
    font.setPointSizeF(layout.pointSize);
    font.setBold(layout.bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void setColours(QWidget* widget, QPalette::ColorRole foreRole, QPalette::ColorRole backRole,
                const ControlLayout& layout) {
    QPalette palette = widget->palette();
    const QColor fore = colourFromWord(layout.foreColour, palette);
    const QColor back = colourFromWord(layout.backColour, palette);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, foreRole, fore);
        palette.setColor(group, backRole, back);
    }
    widget->setPalette(palette);
}

[[noreturn]] void endWithReport(std::exception_ptr thrown) {
    const std::string text = fatalErrorText(describeFailure(thrown));
    std::fprintf(stderr, "%s\n", text.c_str());
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void installFontSubstitutes() {
    // Liberation Sans has Arial's metrics, so texts keep their widths and line breaks.
    if (!QFont::substitutes(QStringLiteral("Arial")).contains(QStringLiteral("Liberation Sans")))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

Form1::Form1(QWidget* parent) : QWidget(parent), fatal_(endWithReport) {
    installFontSubstitutes();
    const FormLayout& layout = form1();
    setObjectName(QString::fromLatin1(layout.name));
    // Fixed single border: title bar with system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(layout.clientWidth), twipsToPixels(layout.clientHeight));
    setFont(fontFrom(layout.font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourFromWord(layout.backColour, palette));
    setPalette(palette);
    setAutoFillBackground(true);
    QPixmap noIcon(32, 32);
    noIcon.fill(Qt::transparent);
    setWindowIcon(QIcon(noIcon));

    buildControls();

    list_->onDoubleClick = [this] {
        if (removalLocked_) return;
        runUntrapped([this] { ListView1_DblClick(fileList_, list_->selectedPosition()); });
    };
    list_->onKeyDown = [this](int keyCode, int shift) {
        if (removalLocked_) return;
        runUntrapped(
            [&] { ListView1_KeyDown(fileList_, keyCode, shift, list_->selectedPosition()); });
    };
    connect(text1_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (outputFolderChange_) runUntrapped([&] { outputFolderChange_(text.toStdString()); });
    });
}

Form1::~Form1() {
    // The view goes before the model it reads; the model lets go of the list.
    delete list_;
    list_ = nullptr;
    delete model_;
    model_ = nullptr;
}

QWidget* Form1::container(const char* name) const {
    if (name == nullptr) return const_cast<Form1*>(this);
    return findChild<QWidget*>(QString::fromLatin1(name));
}

void Form1::buildControls() {
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlLayout& layout : form1Controls()) {
        QWidget* parent = container(layout.container);
        QWidget* widget = nullptr;
        switch (layout.kind) {
            case ControlKind::Frame: {
                frame_ = new QGroupBox(QString::fromUtf8(layout.text), parent);
                frame_->setAutoFillBackground(true);
                setColours(frame_, QPalette::WindowText, QPalette::Window, layout);
                widget = frame_;
                break;
            }
            case ControlKind::TextBox: {
                text1_ = new QLineEdit(QString::fromUtf8(layout.text), parent);
                text1_->setMaxLength(INT_MAX);  // no length limit
                setColours(text1_, QPalette::Text, QPalette::Base, layout);
                widget = text1_;
                break;
            }
            case ControlKind::PushButton: {
                auto* button = new QPushButton(QString::fromUtf8(layout.text), parent);
                button->setAutoDefault(false);
                button->setDefault(false);
                setColours(button, QPalette::ButtonText, QPalette::Button, layout);
                const std::string name = layout.name;
                connect(button, &QPushButton::clicked, this, [this, name] {
                    const auto found = clickHandlers_.find(name);
                    if (found != clickHandlers_.end() && found->second) runUntrapped(found->second);
                });
                buttons_.push_back(button);
                widget = button;
                break;
            }
            case ControlKind::ListView: {
                list_ = new FileListView(parent);
                model_ = new FileListModel(fileList_);
                list_->setModel(model_);
                list_->header()->resizeSection(0, twipsToPixels(kListColumnWidth));
                setColours(list_, QPalette::Text, QPalette::Base, layout);
                widget = list_;
                break;
            }
            case ControlKind::ProgressBar: {
                progress_ = new TextProgressBar(parent);
                progress_->setCaption(QString::fromUtf8(layout.text));
                setColours(progress_, QPalette::ButtonText, QPalette::Window, layout);
                progress_->setAutoFillBackground(true);
                widget = progress_;
                break;
            }
            case ControlKind::CommonDialog:
            case ControlKind::SkinFramework:
                continue;  // not visible: the dialog and the skin are services of their own
        }
        widget->setObjectName(QString::fromLatin1(layout.name));
        widget->setGeometry(twipsToPixels(layout.left), twipsToPixels(layout.top),
                            twipsToPixels(layout.width), twipsToPixels(layout.height));
        widget->setFont(fontFrom(layout.font));
        if (layout.toolTip != nullptr) widget->setToolTip(QString::fromUtf8(layout.toolTip));
        if (layout.tabIndex != kNoTabIndex && widget->focusPolicy() != Qt::NoFocus)
            tabOrder.emplace_back(layout.tabIndex, widget);
    }
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

void Form1::setClickHandler(const std::string& buttonName, std::function<void()> handler) {
    clickHandlers_[buttonName] = std::move(handler);
}

void Form1::setOutputFolderChangeHandler(std::function<void(const std::string&)> handler) {
    outputFolderChange_ = std::move(handler);
}

void Form1::setDragHandlers(std::function<void(DragData&, int&)> dragOver,
                            std::function<void(DragData&)> drop) {
    if (dragOver) {
        list_->onDragOver = [this, dragOver](DragData& data, int& effect) {
            runUntrapped([&] { dragOver(data, effect); });
        };
    } else {
        list_->onDragOver = nullptr;
    }
    if (drop) {
        list_->onDrop = [this, drop](DragData& data) { runUntrapped([&] { drop(data); }); };
    } else {
        list_->onDrop = nullptr;
    }
}

void Form1::setCloseHandler(std::function<void()> handler) {
    close_ = std::move(handler);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (close_) runUntrapped(close_);
    QWidget::closeEvent(event);
}

void Form1::addListColumn(const std::string& title, double widthTwips) {
    model_->setColumnTitle(QString::fromStdString(title));
    list_->header()->resizeSection(0, twipsToPixels(widthTwips));
}

void Form1::setFatalErrorHandler(std::function<void(std::exception_ptr)> handler) {
    fatal_ = handler ? std::move(handler) : endWithReport;
}

void Form1::runUntrapped(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        fatal_(std::current_exception());
    }
}

QPushButton* Form1::button(const std::string& name) const {
    for (QPushButton* candidate : buttons_) {
        if (candidate->objectName().toStdString() == name) return candidate;
    }
    return nullptr;
}

void Form1::setCustomPointer(const QCursor& cursor) {
    customPointer_ = cursor;
    if (pointerState_ == 99) applyPointer();
}

void Form1::setMousePointer(int state) {
    if (state == pointerState_) return;
    pointerState_ = state;
    applyPointer();
}

// The window's pointer covers every control on it while the state is not 0.
void Form1::applyPointer() {
    std::vector<QWidget*> widgets{this};
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() == this) widgets.push_back(child);
    }
    if (pointerState_ == 0) {
        for (auto& [widget, own] : ownPointers_) {
            if (std::find(widgets.begin(), widgets.end(), widget) == widgets.end()) continue;
            if (own)
                widget->setCursor(*own);
            else
                widget->unsetCursor();
        }
        ownPointers_.clear();
        return;
    }
    QCursor cursor(Qt::ArrowCursor);
    if (pointerState_ == 11)
        cursor = QCursor(Qt::WaitCursor);
    else if (pointerState_ == 99)
        cursor = customPointer_.value_or(QCursor(Qt::PointingHandCursor));
    for (QWidget* widget : widgets) {
        if (!ownPointers_.contains(widget)) {
            ownPointers_[widget] = widget->testAttribute(Qt::WA_SetCursor)
                                       ? std::optional<QCursor>(widget->cursor())
                                       : std::nullopt;
        }
        widget->setCursor(cursor);
    }
}

void Form1::setProgressValue(double percent) {
    progress_->setPercent(percent);
}

void Form1::setProgressText(const std::string& text) {
    progress_->setCaption(QString::fromStdString(text));
}

std::string Form1::outputFolderText() const {
    return text1_->text().toStdString();
}

void Form1::setOutputFolderText(const std::string& text) {
    text1_->setText(QString::fromStdString(text));
}

void Form1::setExportRunning(bool running) {
    removalLocked_ = running;
    // The list stays enabled: files may still be dropped onto it.
    for (const char* name : {"PushButton2", "PushButton5"}) {
        if (QPushButton* control = button(name)) control->setEnabled(!running);
    }
}

double Form1::outerWidthTwips() const {
    return frameGeometry().width() * kTwipsPerPixel;
}

double Form1::outerHeightTwips() const {
    return frameGeometry().height() * kTwipsPerPixel;
}

void Form1::setLeftTwips(double left) {
    move(twipsToPixels(left), pos().y());
}

void Form1::setTopTwips(double top) {
    move(pos().x(), twipsToPixels(top));
}

}  // namespace vellumor::ui
