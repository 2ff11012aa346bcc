#pragma once
#include <QProgressBar>

namespace vellumor::ui {

// ProgressBar1: a 0 to 100 bar with a text drawn over it. The text is shown literally ("%" in
// a path is no format code) and the value keeps its fractions.
class TextProgressBar final : public QProgressBar {
    Q_OBJECT
  public:
    explicit TextProgressBar(QWidget* parent = nullptr);

    void setPercent(double percent);
    double percent() const { return percent_; }
    void setCaption(const QString& text);
    QString caption() const { return caption_; }
    // The caption as it is shown: the toolkit's own format codes play no part.
    QString text() const override { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double percent_ = 0;
    QString caption_;
};

}  // namespace vellumor::ui
