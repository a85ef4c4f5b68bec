#pragma once

#include <string>
#include <vector>

#include "LanguagePackList.h"
#include "LanguagePackListing.h"

namespace korvane {

// The pack listing as the main window's start-up reaches it: listing with fetching on, and the lookup of
// the stored pack among the listed ones.
class LanguagePackSeam final : public LanguagePackList {
public:
    explicit LanguagePackSeam(LanguagePackListing& listing) : listing_(listing) {}

    void getLanguagePacks(std::vector<std::string>& languageList) override {
        listing_.GetLanguagePacks(true, languageList);
    }
    bool packListed(const std::vector<std::string>& languageList, const std::string& name) override {
        return FindPackRow(languageList, name).has_value();
    }

private:
    LanguagePackListing& listing_;
};

}  // namespace korvane
