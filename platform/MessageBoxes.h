#pragma once
// Message boxes. The window shows them through this interface, so its tests can see what it
// would show; QtMessageBoxes shows real ones.
#include <QString>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace brisvane::platform {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // The application's standard error box: the error icon and one OK button.
    virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
    // A box with no icon and one OK button.
    virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
    // A command that ended but did not do all it should (saves that failed, a file it cannot
    // read): the warning sign and one OK button.
    virtual void ShowWarning(QWidget* parent, const QString& title, const QString& text) = 0;
    // The folder-tree commands' question: caption "确认", the question mark, Yes (the default) and
    // No (also Esc). True only for Yes; closing the box is a No.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void ShowError(QWidget* parent, const QString& title, const QString& text) override;
    void ShowMessage(QWidget* parent, const QString& title, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& title, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;

    // The boxes the four calls show, set up but not shown.
    static std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& title, const QString& text);
    static std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title, const QString& text);
    static std::unique_ptr<QMessageBox> MakeWarningBox(QWidget* parent, const QString& title, const QString& text);
    static std::unique_ptr<QMessageBox> MakeConfirmBox(QWidget* parent, const QString& text);
};

// The captions of the buttons and of the question box, as the Chinese system names them.
extern const char* const OkButtonCaption;
extern const char* const YesButtonCaption;
extern const char* const NoButtonCaption;
extern const char* const ConfirmCaption;

// What the error box says for a failure message: the message, with a "." added when its last
// character sorts after "." (a letter, a digit or a Chinese character does; ".", a blank or ")"
// does not).
QString ErrorBoxText(const std::string& message);

} // namespace brisvane::platform
