// Forms are placed as the class library places them: Left and Top are
// those of the whole window with its frame, so a form put at (0, 0) shows
// its title bar on the screen instead of above it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/dialogs.h"
#include "platform/sjis_literal.h"

TEST(Forms, SetBoundsPlacesTheWholeWindowWithItsFrame) {
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    const QRect frame = form.Widget()->frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    // The size is the form's inside, as the owners lay their controls out.
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    // Moved again while showing: the same.
    form.SetBounds(40, 30, 320, 240);
    QApplication::processEvents();
    EXPECT_EQ(form.Widget()->frameGeometry().topLeft(), QPoint(40, 30));
    EXPECT_EQ(form.Width(), 320);
}

// While it lives, the leak checker of the sanitizer build passes over
// what is allocated.
struct LeaksNotReported {
#if defined(__SANITIZE_ADDRESS__)
    LeaksNotReported() { __lsan_disable(); }
    ~LeaksNotReported() { __lsan_enable(); }
#endif
};

// A command that runs out of memory (or fails with any other exception)
// is said in a message, and the window goes on taking clicks: the toolkit
// ended the program on it, with the unsaved model.
TEST(Forms, ACommandThatFailsWithAnExceptionIsSaidAndTheWindowGoesOn) {
    std::vector<std::string> messages;
    SetMessageDlgHook([&messages](const std::string& text, TMsgDlgType, int) {
        messages.push_back(text);
        return mrOk;
    });
    // The toolkit has no cleanup for an exception passing through its
    // frames: what it held for the event (and the window's guards) stays
    // allocated, a small leak the program takes over an ended run.
    const LeaksNotReported toolkitState;
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    TButton button(&form, "OK");
    button.SetBounds(10, 10, 100, 30);
    int clicks = 0;
    button.OnClick = [&clicks] {
        ++clicks;
        if (clicks == 1) throw std::bad_alloc();
        if (clicks == 2) throw std::runtime_error("x");
    };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    for (int k = 0; k < 3; ++k)
        QTest::mouseClick(button.Widget(), Qt::LeftButton, Qt::NoModifier,
                          button.Widget()->rect().center());
    SetMessageDlgHook(nullptr);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "メモリーが足りません（操作を最後まで行えませんでした）."_sj,
                            "操作を最後まで行えませんでした.(x)"_sj}));
}
