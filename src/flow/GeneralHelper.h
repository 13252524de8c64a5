#pragma once

#include <string>

namespace skyvolley {

class GeneralHelper {
  public:
    GeneralHelper() = delete;

    // The text of a score, high score or block HP: below 10000 the digits grouped by ","
    // ("9,999", "-12,345"); 10000 to 99999 as thousands with at most one decimal, halves rounded
    // up, and "K" ("12.4K", "13K"); from 100000 on the thousands (remainder dropped) formatted
    // the same way again, then "K" ("1,234K", "12.3KK"). The separators are fixed, not taken
    // from the C locale, so every label reads the same on every machine.
    static std::string FormatNumber(int num);
};

}  // namespace skyvolley
