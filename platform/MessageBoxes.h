#pragma once
// Modal message boxes and the input box.
#include <string>

namespace vellumor {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the button pressed. The text is shown literally
    // (no markup, no format codes); "\r\n" and "\r" break lines.
    MessageAnswer show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                       const std::string& caption) {
        return showWithDetails(text, {}, buttons, icon, caption);
    }
    // As show, with details the user can unfold under the text, read the same way. However
    // long the details, the box fits the screen with its buttons; "" shows no details part.
    virtual MessageAnswer showWithDetails(const std::string& text, const std::string& details,
                                          MessageButtons buttons, MessageIcon icon,
                                          const std::string& caption) = 0;
    // Returns the typed answer, or "" when the user cancels.
    virtual std::string inputBox(const std::string& prompt, const std::string& caption,
                                 const std::string& defaultAnswer) = 0;
};

}  // namespace vellumor
