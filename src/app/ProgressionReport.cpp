/*
 * Turns live scene components into JSON for the headless replies: the open dialog, the cannon
 * catalogue, the pressable controls and the economy part of the state. Each function reads the
 * scene at the moment of the call and keeps nothing between calls. Scene references may be null,
 * and a missing component then shortens the reply instead of failing it. DescribeProgression adds
 * its keys to a state object the caller already holds, while the other public functions return a
 * value of their own.
 */
#include "app/ProgressionReport.h"

#include <string>

#include "app/GameScene.h"
#include "platform/GameObject.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetState.h"
#include "progression/CameraShake.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"

namespace skyvolley {

namespace {

// Accepts a null reference. An object that is being destroyed counts as hidden even while it is
// still active.
bool Shown(const platform::GameObject* object) {
    return object != nullptr && object->activeInHierarchy() && !object->isDestroying();
}

// Looks the id up in the game content; the first match wins, and an unknown id gives an empty
// name.
std::string NameOf(const GameScene& game, int cannonId) {
    for (const GameContent::CannonEntry& entry : game.content().cannons) {
        if (entry.id == cannonId) {
            return entry.name;
        }
    }
    return {};
}

// A price mark reads as the picture it shows: covered or not.
std::string MarkState(const platform::GameObject* mark, const SkinManager& shop) {
    // A null mark and a mark without an Image both end as "none".
    const auto* image = mark != nullptr ? mark->GetComponent<platform::Image>() : nullptr;
    if (image == nullptr) {
        return "none";
    }
    // Only the first state sprite means covered and any other reads as missing, so the order of
    // stateSprites matters here and it must not be empty.
    return image->sprite == shop.stateSprites[0] ? "covered" : "missing";
}

ReplyJson DescribeShopSlots(const SkinManager& shop) {
    ReplyJson slots = ReplyJson::array();
    const std::vector<platform::GameObject*>* marks[] = {&shop.requiredGem1s, &shop.requiredGem2s,
                                                         &shop.requiredGem3s, &shop.requiredGem4s};
    // lockedSkinImages sets the number of slots. The other lists are matched to it by index and
    // may be shorter; their part then reads as false or "none".
    for (std::size_t i = 0; i < shop.lockedSkinImages.size(); ++i) {
        const platform::GameObject* locked = shop.lockedSkinImages[i];
        ReplyJson slot;
        // The id is read from the name of the locked image's object. A null object, or a name that
        // yields no id, gives 0.
        slot["cannonId"] =
            SkinManager::SlotCannonId(locked != nullptr ? locked->name() : "").value_or(0);
        slot["locked"] = locked != nullptr && locked->activeSelf();
        slot["owned"] = i < shop.ownedSkinImages.size() && shop.ownedSkinImages[i] != nullptr &&
                        shop.ownedSkinImages[i]->activeSelf();
        slot["active"] = i < shop.activeSkinImages.size() && shop.activeSkinImages[i] != nullptr &&
                         shop.activeSkinImages[i]->activeSelf();
        ReplyJson states = ReplyJson::array();
        for (const auto* kind : marks) {
            states.push_back(MarkState(i < kind->size() ? (*kind)[i] : nullptr, shop));
        }
        slot["marks"] = std::move(states);
        slots.push_back(std::move(slot));
    }
    return slots;
}

ReplyJson DescribeSkills(const SkillManager& skills) {
    const platform::GameObject* priceTags[] = {skills.skill1PriceUI, skills.skill2PriceUI,
                                               skills.skill3PriceUI, skills.skill4PriceUI};
    const platform::GameObject* videoTags[] = {skills.skill1WatchAdUI, skills.skill2WatchAdUI,
                                               skills.skill3WatchAdUI, skills.skill4WatchAdUI};
    const platform::Button* buttons[] = {skills.skill1Button, skills.skill2Button,
                                         skills.skill3Button, skills.skill4Button};
    ReplyJson list = ReplyJson::array();
    // Skills are numbered from 1 and the arrays from 0, so skill 3 reads index 2, while PriceOf
    // takes the number 3 itself.
    for (int skill = 1; skill <= 4; ++skill) {
        const auto index = static_cast<std::size_t>(skill - 1);
        ReplyJson entry;
        entry["skill"] = skill;
        entry["price"] = skills.PriceOf(skill);
        const bool price = priceTags[index] != nullptr && priceTags[index]->activeSelf();
        const bool video = videoTags[index] != nullptr && videoTags[index]->activeSelf();
        // When both tags are active, the price tag wins.
        entry["tag"] = price ? "price" : (video ? "video" : "none");
        const platform::Button* button = buttons[index];
        entry["visible"] = button != nullptr && Shown(&button->gameObject());
        // Not masked by visible: a hidden button can still report true here, so a reader of the
        // reply has to look at both.
        entry["interactable"] = button != nullptr && button->IsInteractable();
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace

ReplyJson DescribeDialog(GameScene& game) {
    ReplyJson reply;
    platform::ModalDialog* dialog = game.dialog;
    reply["open"] = dialog != nullptr && dialog->visible();
    // Title, body and buttons are read only from a visible dialog, so a closed one reports nothing
    // but "open": false.
    if (dialog != nullptr && dialog->visible()) {
        reply["title"] = dialog->title();
        reply["body"] = dialog->body();
        reply["buttons"] = dialog->buttonLabels();
    }
    return reply;
}

ReplyJson DescribeCatalogue(GameScene& game) {
    ReplyJson reply;
    ReplyJson cannons = ReplyJson::array();
    if (game.cannonController != nullptr) {
        for (const Cannon* cannon : game.cannonController->cannons) {
            if (cannon == nullptr) {
                continue;
            }
            ReplyJson entry;
            entry["CannonId"] = cannon->CannonId;
            entry["name"] = NameOf(game, cannon->CannonId);
            entry["CannonDamage"] = cannon->CannonDamage;
            entry["CannonPriceGem1"] = cannon->CannonPriceGem1;
            entry["CannonPriceGem2"] = cannon->CannonPriceGem2;
            entry["CannonPriceGem3"] = cannon->CannonPriceGem3;
            entry["CannonPriceGem4"] = cannon->CannonPriceGem4;
            entry["CannonBulletSpeed"] = ReportNumber(cannon->CannonBulletSpeed);
            cannons.push_back(std::move(entry));
        }
    }
    // Written even without a cannon controller, as an empty array. The skill prices below are left
    // out when there is no skill manager.
    reply["cannons"] = std::move(cannons);
    if (const SkillManager* skills = game.skillManager) {
        reply["Skill1Price"] = skills->Skill1Price;
        reply["Skill2Price"] = skills->Skill2Price;
        reply["Skill3Price"] = skills->Skill3Price;
        reply["Skill4Price"] = skills->Skill4Price;
    }
    return reply;
}

ReplyJson DescribeControls(GameScene& game) {
    ReplyJson controls = ReplyJson::array();
    for (const platform::GameObject* object : game.ui().AllElements()) {
        // Having a Selectable is what makes an element a control; elements without one are passed
        // over. Hidden and non-interactable controls stay in the list, with their flags.
        if (object->GetComponent<platform::Selectable>() == nullptr) {
            continue;
        }
        const platform::WidgetState widget = platform::DescribeWidget(*object);
        ReplyJson entry;
        // A control without a handler name falls back to its widget name. Controls that share a
        // handler can be told apart by the argument, where there is one.
        entry["name"] = widget.handlerName.empty() ? widget.name : widget.handlerName;
        if (!widget.handlerArgument.empty()) {
            entry["argument"] = widget.handlerArgument;
        }
        entry["kind"] = widget.kind;
        entry["visible"] = widget.visible;
        entry["interactable"] = widget.interactable;
        controls.push_back(std::move(entry));
    }
    return controls;
}

void DescribeProgression(GameScene& game, ReplyJson& state) {
    if (const SkinManager* shop = game.skinManager) {
        state["shop"] = DescribeShopSlots(*shop);
        ReplyJson badge;
        badge["visible"] = Shown(shop->readyForBuyCountImage);
        // The count is the label's text, so it is a JSON string and not a number.
        badge["count"] =
            shop->readyForBuyCountText != nullptr ? shop->readyForBuyCountText->text : "";
        state["readyForBuyBadge"] = std::move(badge);
    }
    if (const SkillManager* skills = game.skillManager) {
        state["skills"] = DescribeSkills(*skills);
        state["skillManagerRequestRewardSkill"] = skills->skillManagerRequestRewardSkill;
    }
    if (game.directionalLight != nullptr) {
        state["lightIntensity"] = ReportNumber(game.directionalLight->intensity);
    }
    if (game.cameraShake != nullptr) {
        const platform::Vector3 offset = game.cameraShake->gameObject().localPosition();
        // Two numbers in braces become a JSON array, [x, y]. The position is the local one, so a
        // move of the parent does not show in it.
        state["cameraOffset"] = {ReportNumber(offset.x), ReportNumber(offset.y)};
    }
}

}  // namespace skyvolley
