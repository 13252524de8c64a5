/*
 * Answers what a contact's receiver asks about the other side, going through otherCollider, and
 * hands out contact points by checked index.
 */
#include "platform/ContactInfo.h"

#include <stdexcept>
#include <string>

#include "platform/Collider.h"
#include "platform/GameObject.h"

namespace platform {

GameObject* ContactInfo::otherObject() const {
    return otherCollider != nullptr ? &otherCollider->gameObject() : nullptr;
}

Rigidbody* ContactInfo::otherRigidbody() const {
    return otherCollider != nullptr ? otherCollider->attachedRigidbody() : nullptr;
}

const ContactPoint& ContactInfo::GetContact(int index) const {
    // The array has kMaxContacts slots whatever was filled, so contactCount is the limit: with one
    // point, GetContact(1) throws although the slot exists.
    if (index < 0 || index >= contactCount) {
        throw std::out_of_range("ContactInfo::GetContact: index " + std::to_string(index) +
                                " out of " + std::to_string(contactCount) + " contact points");
    }
    return contacts[static_cast<std::size_t>(index)];
}

}  // namespace platform
