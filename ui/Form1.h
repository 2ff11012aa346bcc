#pragma once
// Form1, the main window, built from its layout table. It shows the file list, the output
// folder box and the progress bar, and hands every user event to handlers wired in from
// outside (app/Application.cpp keeps that wiring in one place).
#include <QCursor>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "filelist/FileList.h"
#include "platform/DragData.h"
#include "platform/Screen.h"
#include "shell/MainWindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vellumor::ui {

class FileListModel;
class FileListView;
class TextProgressBar;

class Form1 final : public QWidget, public MainWindow, public PlacedWindow {
    Q_OBJECT
  public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // --- Wiring. Each handler runs on the user-interface thread. A failure escaping any of
    // them is fatal: it goes to the fatal-error handler.
    // A click on "PushButton1", "PushButton2", "PushButton4" to "PushButton7".
    void setClickHandler(const std::string& buttonName, std::function<void()> handler);
    // Text1_Change: every change of the output folder box, typed or set.
    void setOutputFolderChangeHandler(std::function<void(const std::string& text)> handler);
    // OLEDragOver / OLEDragDrop of ListView1; without them every drop is refused.
    void setDragHandlers(std::function<void(DragData& data, int& effect)> dragOver,
                         std::function<void(DragData& data)> drop);
    // Form_Unload: the window is being closed; the handler may end the program at once.
    void setCloseHandler(std::function<void()> handler);
    // Told of a failure no handler trapped; the default ends the program.
    void setFatalErrorHandler(std::function<void(std::exception_ptr)> handler);

    // --- The parts, for the handlers and for skinning and pointer feedback by object name.
    FileList& fileList() { return fileList_; }
    FileListView* listView() const { return list_; }
    QGroupBox* frame() const { return frame_; }
    QLineEdit* outputFolderBox() const { return text1_; }
    TextProgressBar* progressBar() const { return progress_; }
    // The six push buttons in creation order; button("PushButton7") by name (nullptr if none).
    const std::vector<QPushButton*>& buttons() const { return buttons_; }
    QPushButton* button(const std::string& name) const;

    // The list's one column: its title and width (the window starts with "RTF Files", 7000).
    void addListColumn(const std::string& title, double widthTwips);

    // The custom pointer (state 99); until one is given the state shows the hand shape.
    void setCustomPointer(const QCursor& cursor);

    // MainWindow
    int mousePointer() const override { return pointerState_; }
    void setMousePointer(int state) override;
    void setProgressValue(double percent) override;
    void setProgressText(const std::string& text) override;
    std::string outputFolderText() const override;
    void setOutputFolderText(const std::string& text) override;
    void setExportRunning(bool running) override;

    // PlacedWindow: the outer frame, title bar included once the window system reports it.
    double outerWidthTwips() const override;
    double outerHeightTwips() const override;
    void setLeftTwips(double left) override;
    void setTopTwips(double top) override;

    // Runs a handler; a failure escaping it goes to the fatal-error handler.
    void runUntrapped(const std::function<void()>& handler);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void applyPointer();
    QWidget* container(const char* name) const;

    FileList fileList_;
    FileListModel* model_ = nullptr;
    FileListView* list_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QLineEdit* text1_ = nullptr;
    TextProgressBar* progress_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::map<std::string, std::function<void()>> clickHandlers_;
    std::function<void(const std::string&)> outputFolderChange_;
    std::function<void(std::exception_ptr)> fatal_;
    std::function<void()> close_;

    bool removalLocked_ = false;  // an export runs: double-click and Delete remove nothing
    int pointerState_ = 0;
    std::optional<QCursor> customPointer_;
    // Each widget's own pointer, put back when the window's state returns to 0.
    std::map<QWidget*, std::optional<QCursor>> ownPointers_;
};

// Arial is drawn with a metric-compatible face where it is not installed.
void installFontSubstitutes();

}  // namespace vellumor::ui
