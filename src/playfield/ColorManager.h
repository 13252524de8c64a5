#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"

namespace platform {
class Label;
class MeshRenderer;
}  // namespace platform

namespace skyvolley {

// Chooses a block's look from how many hits of the active cannon it can still take.
class ColorManager : public platform::Component {
  public:
    std::vector<std::string> materials;       // nine bands, 0 = at most one hit left
    std::vector<platform::Color> textColors;  // the HP number's colour per band

    static int BandFor(int hp, int cannonDamage);
    void Coloring(platform::MeshRenderer* renderer, platform::Label* hpText, int hp);

  private:
    static std::size_t ClampedIndex(int band, std::size_t listSize);
    void ReportShortListsOnce();
    bool reportedShortList_ = false;
};

}  // namespace skyvolley
