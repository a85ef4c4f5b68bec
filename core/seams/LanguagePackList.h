#pragma once

#include <string>
#include <vector>

namespace korvane {

// The installed language packs: listing them (fetching fresh copies of outdated ones) and finding a
// stored pack name among them.
class LanguagePackList {
public:
    virtual ~LanguagePackList() = default;
    // Fills `languageList` (first entry empty: the built-in texts); may throw when a fetch fails.
    virtual void getLanguagePacks(std::vector<std::string>& languageList) = 0;
    // Whether `name` is one of the listed packs (letter case ignored); the empty name is the built-in one.
    virtual bool packListed(const std::vector<std::string>& languageList, const std::string& name) = 0;
};

// Until packs are supported: only the built-in texts are listed, so every stored pack name falls back.
class BuiltInTextsOnly final : public LanguagePackList {
public:
    void getLanguagePacks(std::vector<std::string>& languageList) override { languageList = {""}; }
    bool packListed(const std::vector<std::string>& languageList, const std::string& name) override {
        for (const auto& entry : languageList) {
            if (entry == name)
                return true;
        }
        return false;
    }
};

}  // namespace korvane
