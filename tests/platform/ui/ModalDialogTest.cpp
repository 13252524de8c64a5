/*
 * Checks the life of one reusable dialog, from hidden through shown and pressed to hidden again.
 * Show replaces the title, body and buttons as a set, and PressButton takes an index into the
 * current set, runs that button's action and then closes the dialog if the button asks for it.
 * Actions write to a shared log, so a test can tell which ran and in what order.
 */
#include "platform/ui/ModalDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using platform::DialogButton;
using platform::ModalDialog;

class ModalDialogTest : public ::testing::Test {
  protected:
    // Must stay above dialog: members are initialized in declaration order, and Create needs a
    // finished scene.
    platform::Scene scene;
    ModalDialog& dialog = ModalDialog::Create(scene);
    std::vector<std::string> log;

    // The action holds its own copy of the label but reaches log through the fixture, so it is
    // valid only while the fixture lives.
    DialogButton Logging(std::string label, bool closes = true) {
        return {label, [this, label] { log.push_back(label); }, closes};
    }
};

TEST_F(ModalDialogTest, ShowsTitleBodyAndButtonsAndIsFoundWhileHidden) {
    EXPECT_EQ(scene.FindObjectOfType<ModalDialog>(), &dialog);
    EXPECT_FALSE(dialog.visible());

    dialog.Show("Select", "Use this cannon?", {{"Close", {}, true}, Logging("Select")});

    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.title(), "Select");
    EXPECT_EQ(dialog.body(), "Use this cannon?");
    EXPECT_EQ(dialog.buttonLabels(), (std::vector<std::string>{"Close", "Select"}));
    EXPECT_EQ(dialog.button(1)->gameObject().GetComponentInChildren<platform::Label>()->text,
              "Select");
}

TEST_F(ModalDialogTest, ButtonRunsItsActionAndThenClosesTheDialog) {
    bool visibleDuringAction = false;
    // The action samples visibility while it runs. The flag starts false, so it can become true
    // only if the action ran before the dialog closed.
    dialog.Show(
        "Buy", "Buy it?",
        {{"Close", {}, true}, {"Buy", [&] { visibleDuringAction = dialog.visible(); }, true}});

    EXPECT_TRUE(dialog.PressButton(1));
    EXPECT_TRUE(visibleDuringAction);
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(dialog.PressButton(1));  // nothing left to press

    dialog.Show("Buy", "Buy it?", {{"Close", {}, true}, Logging("Buy")});
    EXPECT_TRUE(dialog.PressButton(0));  // the dismiss button: no action, just closes
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(log.empty());
}

TEST_F(ModalDialogTest, ButtonThatKeepsTheDialogOpenCanBePressedAgain) {
    dialog.Show("Info", "", {Logging("Again", /*closes=*/false)});
    dialog.PressButton(0);
    dialog.PressButton(0);
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(log, (std::vector<std::string>{"Again", "Again"}));
    EXPECT_FALSE(dialog.PressButton(1));
}

TEST_F(ModalDialogTest, ShowingAnotherDialogReplacesTheFirst) {
    dialog.Show("First", "one", {Logging("A"), Logging("B"), Logging("C")});
    dialog.Show("Second", "two", {Logging("D")});

    EXPECT_EQ(dialog.title(), "Second");
    EXPECT_EQ(dialog.buttonLabels(), (std::vector<std::string>{"D"}));
    // Going from three buttons to one may leave the spare ones in place or remove them. Either
    // passes, as long as the spare cannot be used.
    EXPECT_FALSE(dialog.button(1) != nullptr && dialog.button(1)->IsInteractable());
    EXPECT_FALSE(dialog.PressButton(2));
    EXPECT_TRUE(dialog.PressButton(0));
    EXPECT_EQ(log, (std::vector<std::string>{"D"}));
}

TEST_F(ModalDialogTest, ActionThatShowsANewDialogLeavesTheNewOneUp) {
    // A confirm that fails and explains why in a second dialog.
    dialog.Show("Buy", "Buy it?",
                {{"Buy",
                  [&] {
                      // Show replaces the button list while the action from the old list is still
                      // executing. The line after it uses the captures again, so the running
                      // action must survive that replacement.
                      dialog.Show("Sorry", "Not enough gems", {Logging("OK")});
                      log.push_back("still running");
                  },
                  true}});

    dialog.PressButton(0);

    // The pressed button has closes set, but that applies to the dialog it belonged to. Closing
    // after the action without noticing the new Show would hide "Sorry".
    EXPECT_TRUE(dialog.visible());
    EXPECT_EQ(dialog.title(), "Sorry");
    EXPECT_EQ(log, (std::vector<std::string>{"still running"}));
    dialog.PressButton(0);
    EXPECT_FALSE(dialog.visible());
}

TEST_F(ModalDialogTest, HideDropsTheButtons) {
    dialog.Show("Buy", "Buy it?", {Logging("Buy")});
    dialog.Hide();
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(dialog.buttonLabels().empty());
    EXPECT_FALSE(dialog.PressButton(0));
    EXPECT_TRUE(log.empty());
}

}  // namespace
