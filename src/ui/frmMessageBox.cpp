#include "frmMessageBox.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include "support/AppError.h"
#include "support/Value.h"
#include "ui/MessageBoxIcons.h"
#include "ui/ModalRecall.h"
#include "ui/MessageBoxLayout.h"
#include "ui/MessageSounds.h"

namespace pelgro {

using namespace MessageBoxDesign;

namespace {

const char* const kSource = "frmMessageBox";

QRect toPixels(const TwipRect& r)
{
    return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width),
                 TwipsToPixels(r.height));
}

// Callers break lines with CR LF; the text layout wants plain line feeds.
QString displayText(const QString& prompt)
{
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void makePromptLabel(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    // The measuring label must lay the text out exactly as the shown one does, and a
    // selectable label takes another layout path than a plain one.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

} // namespace

frmMessageBox::frmMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMessageBox"));
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    makePromptLabel(lblMessage);
    lblMessage->setGeometry(toPixels(kPrompt));

    txtMessage = new QLabel(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    makePromptLabel(txtMessage);
    // A greyed background, as a read-only text box has, marks the prompt as text to copy.
    txtMessage->setAutoFillBackground(true);
    txtMessage->setBackgroundRole(QPalette::Window);
    txtMessage->setFocusPolicy(Qt::StrongFocus); // it stands in the tab order
    txtMessage->setGeometry(toPixels(kPrompt));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(toPixels({kIconLeft, kIconTop, kIconSize, kIconSize}));
    imgIcon->hide();

    lblButtons = new QLabel(this);
    lblButtons->setObjectName(QStringLiteral("lblButtons"));
    lblButtons->hide();

    AddButton()->setGeometry(toPixels(kButton));
}

QPushButton* frmMessageBox::button(int index) const
{
    if (index < 0 || index >= buttonCount())
        return nullptr;
    return cmdMain[static_cast<std::size_t>(index)];
}

QPushButton* frmMessageBox::AddButton()
{
    const int index = buttonCount();
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("cmdMain"));
    button->setProperty("Index", index);
    connect(button, &QPushButton::clicked, this, [this, index] { cmdMain_Click(index); });
    cmdMain.push_back(button);
    return button;
}

void frmMessageBox::ClearRuntimeButtons()
{
    while (cmdMain.size() > 1) {
        delete cmdMain.back();
        cmdMain.pop_back();
    }
}

QString frmMessageBox::ShowMsgBox(const QString& prompt, const QStringList& buttons,
                                  const QString& title, int icon, int defaultButton, int sound)
{
    const QString caption = title.isNull() ? QStringLiteral("Message") : title;
    const int defaultIndex = defaultButton >= 1 ? defaultButton - 1 : defaultButton;

    ClearRuntimeButtons();
    const int widest = WidestCaption(buttons);
    setWindowTitle(caption);
    msMessage = prompt;
    EnableCloseButton(this, false);

    for (int i = 0; i < buttons.size(); ++i) {
        if (i > 0)
            AddButton()->show();
        cmdMain[static_cast<std::size_t>(i)]->setText(buttons[i]);
    }

    MessageBoxLayoutInput input;
    input.buttonCount = buttonCount();
    input.widestCaption = widest;
    input.hasIcon = icon != 0;
    const QString text = displayText(prompt);
    lblMessage->setText(text);
    input.promptHeight = [this](int width) { return PromptHeight(width); };
    const MessageBoxLayout layout = LayOutMessageBox(input);

    for (int i = 0; i < buttonCount(); ++i)
        cmdMain[static_cast<std::size_t>(i)]->setGeometry(
            toPixels(layout.buttons[static_cast<std::size_t>(i)]));
    lblMessage->setGeometry(toPixels(layout.prompt));
    txtMessage->setGeometry(toPixels(layout.prompt));
    txtMessage->setText(text);
    setFixedSize(TwipsToPixels(layout.clientWidth()), TwipsToPixels(layout.clientHeight()));
    lblMessage->hide();

    SetDefaultButton(defaultIndex);
    ShowIcon(icon);
    messageSounds().Play(toInt16(Value(sound)));

    CentreOnScreen();
    // A box that belongs to a window blocks that window's family; without one, every window.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    miPressed = 0;
    mbPressed = false;
    const ModalRecall recall(this, parentWidget());
    exec();
    return cmdMain[static_cast<std::size_t>(miPressed)]->text();
}

int frmMessageBox::WidestCaption(const QStringList& captions)
{
    // Styles draw a bevel and margins around a button's text; where they need more room
    // than the designed padding, the captions are measured that much wider.
    QStyleOptionButton option;
    option.initFrom(cmdMain.front());
    const QFontMetrics metrics(lblButtons->font());
    const QSize bare = style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                                 QSize(0, metrics.height()), cmdMain.front());
    const int extra = std::max(0, PixelsToTwips(bare.width()) - kCaptionPadding);

    int widest = 0;
    for (const QString& caption : captions) {
        lblButtons->setText(caption);
        const int width = metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption).width();
        widest = std::max(widest, PixelsToTwips(width) + extra);
    }
    lblButtons->hide();
    return widest;
}

int frmMessageBox::PromptHeight(int widthTwips)
{
    return PixelsToTwips(std::max(0, lblMessage->heightForWidth(TwipsToPixels(widthTwips))));
}

void frmMessageBox::SetDefaultButton(int index)
{
    if (index < 0 || index >= buttonCount())
        throw AppError(340, QString::fromUtf8(kSource),
                       QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    QPushButton* chosen = cmdMain[static_cast<std::size_t>(index)];
    for (QPushButton* b : cmdMain)
        b->setDefault(b == chosen);

    // The default button comes first in the tab order and so has the focus on opening; the
    // rest keep their designed order: the first button, the prompt, the added buttons.
    std::vector<QWidget*> order{chosen};
    if (chosen != cmdMain.front())
        order.push_back(cmdMain.front());
    order.push_back(txtMessage);
    for (std::size_t i = 1; i < cmdMain.size(); ++i)
        if (cmdMain[i] != chosen)
            order.push_back(cmdMain[i]);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    chosen->setFocus();
}

void frmMessageBox::ShowIcon(int icon)
{
    if (icon == 0) {
        imgIcon->clear();
        imgIcon->hide();
        return;
    }
    const QPixmap picture = MessageBoxIcons::Picture(icon, 32);
    if (picture.isNull())
        throw AppError(326, QString::fromUtf8(kSource),
                       QStringLiteral("Resource with identifier '%1' not found").arg(icon));
    imgIcon->setPixmap(picture);
    imgIcon->show();
}

void frmMessageBox::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void frmMessageBox::cmdMain_Click(int index)
{
    miPressed = static_cast<std::int16_t>(index);
    mbPressed = true;
    hide(); // ends the modal wait in ShowMsgBox
}

void frmMessageBox::closeEvent(QCloseEvent* event)
{
    if (mbPressed)
        event->accept();
    else
        event->ignore();
}

void frmMessageBox::keyPressEvent(QKeyEvent* event)
{
    const bool altF4 = event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_Escape || altF4) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::int16_t frmMessageBox::EnableCloseButton(QWidget* window, bool enable)
{
    if (!window || !window->isWindow())
        return -1;
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint;
    flags.setFlag(Qt::WindowCloseButtonHint, enable);
    // setWindowFlags would hide a shown window, and hiding ends a modal wait; a window
    // that exists already gets the flags directly.
    if (QWindow* handle = window->windowHandle()) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
    return 0;
}

} // namespace pelgro
