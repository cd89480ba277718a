#pragma once

#include <cstdint>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace pelgro {

// The program's own modal message box: free button captions, one of its numbered pictures
// (MessageBoxIcons) and sounds (MessageSounds), sized to its captions and its prompt, and
// closed only by one of its buttons (the close box, Alt+F4 and Escape do nothing).
//
// Controls (objectName): lblMessage (measures the prompt, hidden), txtMessage (shows the
// prompt; selectable and copyable, not editable), imgIcon, lblButtons (measures captions,
// hidden) and the buttons, all named cmdMain with their 0-based position in the property
// "Index"; button 0 always exists, the others are created by ShowMsgBox.
class frmMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMessageBox(QWidget* parent = nullptr);

    // Shows the box and waits, in a nested event loop, until a button is pressed; returns
    // that button's caption exactly as passed ("&" included). Buttons stand left to right
    // in list order; an empty list leaves the one designed button without a caption.
    // title: a null QString means absent and gives "Message". icon: 1..27, 0 for none.
    // defaultButton: 1-based, 0 also means the first; it gets the focus and answers Enter.
    // sound: see MessageSounds.
    // Throws AppError before showing anything: 340 for a default button that does not
    // exist, 326 for an icon id without a picture, 6 for a sound code beyond 16 bits.
    QString ShowMsgBox(const QString& prompt, const QStringList& buttons,
                       const QString& title = QString(), int icon = 0, int defaultButton = 0,
                       int sound = 0);

    // Shows or hides the Close command of a window's caption bar. 0 when done, -1 when
    // window is null or not a top-level window.
    static std::int16_t EnableCloseButton(QWidget* window, bool enable);

    // The prompt as shown (msMessage) and the buttons, for those who drive the box.
    const QString& prompt() const { return msMessage; }
    int buttonCount() const { return static_cast<int>(cmdMain.size()); }
    QPushButton* button(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    // Escape and the window manager's close end up here; only a button may end the box.
    void reject() override {}

private:
    QPushButton* AddButton();
    void ClearRuntimeButtons();
    int WidestCaption(const QStringList& captions);
    int PromptHeight(int widthTwips);
    void SetDefaultButton(int index);
    void ShowIcon(int icon);
    void CentreOnScreen();
    void cmdMain_Click(int index);

    QLabel* lblMessage = nullptr;
    QLabel* txtMessage = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* lblButtons = nullptr;
    std::vector<QPushButton*> cmdMain;
    QString msMessage;
    std::int16_t miPressed = 0;
    bool mbPressed = false;
};

} // namespace pelgro
