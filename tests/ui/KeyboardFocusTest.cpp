/*
 * Tests for lending the keyboard: takeKeyboardFor, handKeyboardBack and borrowsKeyboard let a box
 * in a window that refuses focus take typing from the window the user works in and then give it
 * back. Most tests use a fixture with a focus-refusing tool panel and a second plain window that
 * starts with the keyboard. They check that pressing into a password field, opening or folding a
 * password row, pressing Escape, an error, a change of card or a hidden panel each take the
 * keyboard or give it back. Each check polls the application's active window and focus widget with
 * spinUntil, because activation arrives through the event loop.
 */
#include "Views/KeyboardFocus.h"
#include "State/WidgetStateManager.h"
#include "Views/ActionCard/ActionView.h"
#include "Views/ActionCard/CardHeader.h"
#include "Views/ActionCard/CloseButton.h"
#include "Views/ActionCard/LockPDFButton.h"
#include "Views/ActionCard/PasswordField.h"
#include "Views/ActionCard/UnlockPDFButton.h"
#include "Views/Components/ActionRow.h"
#include "Views/Components/ConvertMenuButton.h"
#include "Views/Components/FormatPill.h"
#include "Views/Components/PillGrid.h"
#include "Views/ContentView.h"
#include "Views/FloatingPanel.h"
#include "support/EventLoop.h"
#include "support/FakedStateManager.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vantory;

namespace {

// The ASSERT ends only this helper when the window never becomes active; the calling test carries
// on and still shows the failure.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The panel is a window that refuses focus, so that showing it never takes the keyboard
// from the window the user works in; a text box in it borrows the keyboard and gives it
// back.
class KeyboardLoanTest : public ::testing::Test {
protected:
    QWidget other;
    // Qt::WindowDoesNotAcceptFocus is the flag that keyboardIsBack expects to find on the panel
    // again once a loan ends.
    QWidget panel{nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus};
    test::ManualScheduler clock;

    KeyboardLoanTest()
    {
        panel.setAttribute(Qt::WA_ShowWithoutActivating);
        // The layout is parented to the panel, so add() can reach it through panel.layout().
        new QVBoxLayout(&panel);
    }

    // Returns the row with its own type, so a test can call the row's methods right after adding
    // it. The layout reparents the row to the panel, which then owns it.
    template <typename Row>
    Row* add(Row* row)
    {
        panel.layout()->addWidget(row);
        return row;
    }

    // The panel on screen, the keyboard in the other window: the offscreen platform
    // activates every window it shows.
    void show()
    {
        // The panel is shown first and the other window activated last, so the keyboard ends up in
        // the other window.
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        activate(other);
    }

    bool typingGoesTo(const QLineEdit* box)
    {
        // Both conditions must hold together: the panel is the active window, and this box has
        // focus within it.
        return test::spinUntil([&] { return QApplication::activeWindow() == &panel && QApplication::focusWidget() == box; },
                               2000);
    }

    bool keyboardIsBack()
    {
        // Getting the keyboard back means three things: the other window is active again, the
        // panel no longer borrows, and the panel's window once more refuses focus.
        return test::spinUntil([&] { return QApplication::activeWindow() == &other; }, 2000) && !borrowsKeyboard(&panel)
               && panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }
};

LockPDFButton* lockRow(test::ManualScheduler& clock)
{
    return new LockPDFButton(QStringLiteral("Lock PDF"), QStringLiteral("Lock"), [](const std::string&) {}, std::nullopt, clock);
}

} // namespace

TEST_F(KeyboardLoanTest, APressOrADoubleClickOnABoxGivesItTheKeyboard)
{
    // The field takes focus on a press without any call to takeKeyboardFor from the test.
    auto* field = add(new PasswordField(QStringLiteral("Password")));
    show();
    // The first press a box sees may be the second of a double-click, when it slides under
    // a pointer that has just clicked something else.
    for (QEvent::Type press : {QEvent::MouseButtonDblClick, QEvent::MouseButtonPress}) {
        const QPointF inside = QRectF(field->lineEdit()->rect()).center();
        QMouseEvent event(press, inside, field->lineEdit()->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The event is sent straight to the line edit, so its position is given both locally and
        // in global coordinates.
        QCoreApplication::sendEvent(field->lineEdit(), &event);
        EXPECT_TRUE(typingGoesTo(field->lineEdit())) << press;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
        EXPECT_EQ(field->password(), "pw") << press;
        // Clearing the field and handing the keyboard back lets the second event type start from
        // the same state as the first.
        field->clear();
        handKeyboardBack(field);
        ASSERT_TRUE(keyboardIsBack()) << press;
    }
}

TEST_F(KeyboardLoanTest, HandingTheKeyboardBackReturnsItToTheWindowThatHadIt)
{
    auto* box = add(new QLineEdit);
    show();
    // The loan is taken before setFocus. Otherwise the panel, which refuses focus, could not
    // become the active window.
    takeKeyboardFor(box);
    box->setFocus();
    ASSERT_TRUE(typingGoesTo(box));
    EXPECT_TRUE(borrowsKeyboard(box));

    handKeyboardBack(box);
    EXPECT_TRUE(keyboardIsBack());
    EXPECT_FALSE(box->hasFocus());
}

TEST_F(KeyboardLoanTest, OpeningAPasswordRowPutsTheKeyboardInItsFirstBoxAndFoldingGivesItBack)
{
    LockPDFButton* row = add(lockRow(clock));
    show();
    row->header()->click();
    EXPECT_TRUE(typingGoesTo(row->passwordField()->lineEdit()));

    row->header()->click();
    EXPECT_TRUE(keyboardIsBack());
}

TEST_F(KeyboardLoanTest, ARowThatOpensByItselfTakesTheKeyboardOnceOnScreen)
{
    auto* row = add(new UnlockPDFButton([](const std::string&) {}, [](const std::string&) { return false; }, true, 1,
                                        [] { return std::uint64_t(1); }, std::nullopt, clock));
    // The row is already open when it is built, before the panel has ever been shown.
    ASSERT_TRUE(row->isExpanded());
    // Nothing is borrowed while the row is off screen; the loan happens once the panel shows.
    EXPECT_FALSE(borrowsKeyboard(&panel)) << "not before it shows";
    activate(other);
    panel.show();
    EXPECT_TRUE(typingGoesTo(row->passwordField()->lineEdit()));
    EXPECT_TRUE(borrowsKeyboard(&panel));
}

TEST_F(KeyboardLoanTest, AnErrorThatFoldsTheRowGivesTheKeyboardBack)
{
    LockPDFButton* row = add(lockRow(clock));
    show();
    row->header()->click();
    ASSERT_TRUE(typingGoesTo(row->passwordField()->lineEdit()));

    // An error that folds the open row also ends its loan, just as a second tap does.
    row->setErrorText(QStringLiteral("Conversion failed"));
    EXPECT_TRUE(keyboardIsBack());
}

TEST_F(KeyboardLoanTest, AFoldingRowWithoutTheKeyboardLeavesItWhereItIs)
{
    LockPDFButton* typedIn = add(lockRow(clock));
    // Inside this test, other names this second row and hides the fixture's window of the same
    // name.
    LockPDFButton* other = add(lockRow(clock));
    show();
    other->header()->click();
    typedIn->header()->click();
    ASSERT_TRUE(typingGoesTo(typedIn->passwordField()->lineEdit()));

    // Folding the row that never had the keyboard must not give back the loan held by the first
    // row.
    other->header()->click();
    EXPECT_TRUE(typingGoesTo(typedIn->passwordField()->lineEdit()));
    EXPECT_TRUE(borrowsKeyboard(&panel));
}

TEST(KeyboardLoan, AChangeOfCardOrAHiddenPanelGivesTheKeyboardBack)
{
    test::FakedStateManager faked;
    test::ManualScheduler& clock = faked.clock;
    WidgetStateManager& manager = *faked.manager;
    manager.setState(WidgetPhase::actions());
    QWidget other;

    // Two ways of leaving the card: a change of phase to converting, and hiding the panel.
    const std::function<void(FloatingPanel&)> leaves[] = {
        [&](FloatingPanel&) { manager.setState(WidgetPhase::converting(0, 1)); },
        [&](FloatingPanel& panel) { panel.hide(); },
    };
    for (const auto& leave : leaves) {
        // Each way gets a new panel and content view. The manager goes back to the actions phase
        // at the end of each round, so the next round starts on the same card.
        FloatingPanel panel;
        auto* content = new ContentView(manager, clock, &panel);
        content->resize(panel.size());
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        activate(other);
        // The box goes straight onto the current card, so it is destroyed when the card is
        // replaced.
        auto* box = new QLineEdit(content->card());
        box->show();
        takeKeyboardFor(box);
        box->setFocus();
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == box; }, 2000));

        leave(panel);
        EXPECT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &other; }, 2000));
        EXPECT_FALSE(borrowsKeyboard(&panel));
        manager.setState(WidgetPhase::actions());
    }
    // Work started on other threads during the test must end before the objects it uses go away.
    test::finishBackgroundWork();
}

TEST(KeyboardLoan, AWindowThatTookTheKeyboardBeforeStillTakesItAfterwards)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    takeKeyboardFor(box);
    handKeyboardBack(box);
    // Handing back the keyboard must not add the focus refusal to a window that never had it.
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(KeyboardLoanTest, EscapeInAPasswordBoxOrOnAPillFoldsItsRowAndGivesTheKeyboardBack)
{
    LockPDFButton* lock = add(lockRow(clock));
    FileAction convert{"convert_image", "Convert To", "arrow.triangle.2.circlepath", {{"png", "png", "PNG"}, {"jpg", "jpg", "JPG"}},
                       false, std::nullopt};
    auto* menu = add(new ConvertMenuButton(convert, std::nullopt, [](const std::string&) {}, clock));
    show();

    lock->header()->click();
    ASSERT_TRUE(typingGoesTo(lock->passwordField()->lineEdit()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
    // Escape in the password box folds the row without clearing what was typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(lock->isExpanded());
    EXPECT_TRUE(keyboardIsBack());
    EXPECT_EQ(lock->passwordField()->password(), "pw") << "folding keeps what was typed";

    // A pill has the keyboard once Tab has brought it there from a box.
    menu->row()->click();
    // Index 1 is the JPG pill of the two-target menu.
    FormatPill* pill = menu->grid()->pills()[1];
    takeKeyboardFor(pill);
    // The focus reason is Tab, the way a pill normally gets the keyboard.
    pill->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == pill; }, 2000));
    QTest::keyClick(pill, Qt::Key_Escape);
    EXPECT_FALSE(menu->isExpanded());
    EXPECT_TRUE(keyboardIsBack());
}

TEST(KeyboardLoan, EscapeOutsideAnOpenRowClosesTheCardAndGivesTheKeyboardBack)
{
    test::FakedStateManager faked;
    test::TempDir dir;
    WidgetStateManager& manager = *faked.manager;
    QWidget other;
    FloatingPanel panel;
    auto* content = new ContentView(manager, faked.clock, &panel);
    content->resize(panel.size());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    activate(other);
    // Dropping one file and letting the fakes settle brings up an action card with a close button
    // to focus.
    manager.handleDrop({dir.write("a.json", "{}")});
    faked.settle();
    auto* card = qobject_cast<ActionView*>(content->card());
    ASSERT_NE(card, nullptr);

    QWidget* close = card->header()->closeButton();
    takeKeyboardFor(close);
    close->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == close; }, 2000));
    // Escape on a control outside any open row closes the whole card and returns the manager to
    // idle.
    QTest::keyClick(close, Qt::Key_Escape);
    EXPECT_EQ(manager.state().kind, WidgetPhase::Kind::idle);
    EXPECT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &other; }, 2000));
    EXPECT_FALSE(borrowsKeyboard(&panel));
    test::finishBackgroundWork();
}

// A run that a newer drop overtook ends while the user types a password on the newer card:
// the row stays open with what was typed, and the keyboard stays in the box.
TEST(KeyboardLoan, ARunEndingBehindTheCardLeavesTheRowOpenAndTheKeyboardInTheBox)
{
    test::FakedStateManager faked;
    test::TempDir dir;
    WidgetStateManager& manager = *faked.manager;
    QWidget other;
    FloatingPanel panel;
    auto* content = new ContentView(manager, faked.clock, &panel);
    content->resize(panel.size());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    activate(other);

    // The compress run starts on the two images, and a newer drop of a PDF then replaces its card.
    manager.handleDrop({dir.write("a.png", "x"), dir.write("b.png", "y")});
    faked.settle();
    manager.startConversion("compress_image");
    test::finishBackgroundWork();
    manager.handleDrop({dir.write("doc.pdf", "z")});
    faked.settle();
    auto* card = qobject_cast<ActionView*>(content->card());
    ASSERT_NE(card, nullptr);
    auto* lock = qobject_cast<LockPDFButton*>(card->row("lock_pdf"));
    ASSERT_NE(lock, nullptr);
    lock->header()->click();
    QLineEdit* box = lock->passwordField()->lineEdit();
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == box; }, 2000));
    QTest::keyClicks(box, QStringLiteral("plum"));

    // The old run reports its progress and end through the router's last job while the user is
    // typing on the newer card.
    faked.router->last().onProgress(1, 2);
    faked.router->last().onFinished({2, 0, std::nullopt});
    test::finishBackgroundWork();
    // Five seconds of scheduler time let anything the finished run has timed play out before the
    // second round of typing.
    faked.clock.advance(std::chrono::seconds(5));
    test::finishBackgroundWork();
    // Typing goes to whatever has focus, so the password reads "plum tree" only if focus never
    // left the box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" tree"));

    EXPECT_EQ(content->card(), card);
    EXPECT_EQ(card->row("lock_pdf"), lock);
    EXPECT_TRUE(lock->isExpanded());
    EXPECT_EQ(lock->passwordField()->password(), "plum tree");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_TRUE(borrowsKeyboard(&panel));
    // The finished run still opens its own output folder exactly once, even though its card is
    // gone.
    EXPECT_EQ(faked.environment.opened.size(), 1u) << "the run's own folder still opens";
}
