#pragma once
#include "platform/MessageBoxes.h"

class QWidget;

namespace vellumor {

class QtMessageBoxes final : public MessageBoxes {
  public:
    // owner: the window the boxes are modal to (may be null).
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    MessageAnswer showWithDetails(const std::string& text, const std::string& details,
                                  MessageButtons buttons, MessageIcon icon,
                                  const std::string& caption) override;
    std::string inputBox(const std::string& prompt, const std::string& caption,
                         const std::string& defaultAnswer) override;

  private:
    QWidget* owner_;
};

}  // namespace vellumor
