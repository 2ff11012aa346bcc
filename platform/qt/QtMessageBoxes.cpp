#include "platform/qt/QtMessageBoxes.h"

#include <QInputDialog>
#include <QMessageBox>

namespace vellumor {
namespace {

// Message texts break lines with CR LF or a lone CR; Qt breaks on LF only.
QString displayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer QtMessageBoxes::showWithDetails(const std::string& text, const std::string& details,
                                              MessageButtons buttons, MessageIcon icon,
                                              const std::string& caption) {
    QMessageBox box(qtIcon(icon), QString::fromStdString(caption), displayText(text),
                    QMessageBox::NoButton, owner_);
    box.setTextFormat(Qt::PlainText);  // paths with "<" or "%" show literally
    // The details part scrolls inside the box, so a long list never pushes OK off the screen.
    if (!details.empty()) box.setDetailedText(displayText(details));
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

std::string QtMessageBoxes::inputBox(const std::string& prompt, const std::string& caption,
                                     const std::string& defaultAnswer) {
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(owner_, QString::fromStdString(caption), displayText(prompt),
                              QLineEdit::Normal, QString::fromStdString(defaultAnswer), &accepted);
    return accepted ? answer.toStdString() : std::string();
}

}  // namespace vellumor
