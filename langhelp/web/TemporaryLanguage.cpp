/*
 * Switches the current pack for one step and puts the saved pack back exactly once, through
 * restore or through the destructor.
 */
#include "TemporaryLanguage.h"

namespace korvane {

namespace {

constexpr int kLanguageCode = 122;

}  // namespace

TemporaryLanguage::TemporaryLanguage(Lang& lang, WindowLanguage& language, const std::string& pack)
    : lang_(lang), language_(language), saved_(lang.LangDll) {
    lang_.LangDll = pack;
    try {
        if (lang_.GetLangString(pack, kLanguageCode) == lang_.GetOwnString(kLanguageCode)) {
            lang_.LangDll = saved_;
        } else {
            language_.applyLanguage(true);
        }
    } catch (...) {
        // A constructor that throws runs no destructor, so the saved pack is put back here before
        // the exception is rethrown.
        lang_.LangDll = saved_;
        throw;
    }
}

void TemporaryLanguage::restore() {
    restored_ = true;
    lang_.LangDll = saved_;
    language_.applyLanguage(true);
}

TemporaryLanguage::~TemporaryLanguage() {
    if (restored_)
        return;
    lang_.LangDll = saved_;
    try {
        language_.applyLanguage(true);
    } catch (...) {
        // Already on the way out with another failure; the pack itself is back.
    }
}

}  // namespace korvane
