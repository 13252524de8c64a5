#include "app/layout/UiBuilder.h"

#include "app/SaveNotice.h"
#include "platform/ui/FaderGroup.h"

namespace skyvolley {

void UiBuilder::BuildFlash() {
    GameObject& root = Root("Flash", kFlashOrder);
    GameObject& flash = Stretched("FlashEffect", &root);
    AddImage(flash, "flash", false);
    auto& group = flash.AddComponent<platform::FaderGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    Name("flashEffect", flash);
}

// Across the foot of the screen, over the menus, where it covers no control.
void UiBuilder::BuildSaveNotice() {
    GameObject& root = Root("SaveNotice", kNoticeOrder);
    GameObject& box = Picture("SaveNoticeBox", &root, {30, 1790, 1020, 100}, "panel.backdrop");
    box.GetComponent<Image>()->raycastTarget = false;
    Label& text = Text("SaveNoticeText", &box, {20, 0, 980, 100}, "", 34.0f, true);
    text.color = kGold;
    box.SetActive(false);
    auto& notice = root.AddComponent<SaveNotice>();
    notice.box = &box;
    notice.text = &text;
    Name("saveNotice", box);
    Name("saveNoticeText", text.gameObject());
}

void UiBuilder::BuildTutorial() {
    GameObject& root = Root("Tutorial", kTutorialOrder);
    GameObject& overlay = Picture("TutSwipe", &root, {240, 1150, 600, 300}, "tutorial.swipe");
    Text("TutSwipeHint", &overlay, {0, 0, 600, 80}, "DRAG TO AIM, LIFT TO FIRE", 36.0f, true);
    // The tutorial sweeps the finger's local x between -60 and 60 about the overlay's
    // middle, so the finger is anchored there.
    GameObject& finger = Element("TutSwipeFinger", &overlay);
    finger.GetComponent<platform::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 40.0f},
                                                          {120.0f, 150.0f});
    AddImage(finger, "tutorial.finger", false);
    overlay.SetActive(false);
    Name("tutSwipe", overlay);
    Name("tutSwipeFinger", finger);
}

}  // namespace skyvolley
