/*
 * Fills a WebWindowParts the way every web window test wants it. The shared objects go in by
 * address, so each must outlive any window made from these parts. The site and the client factory
 * are moved in.
 */
#pragma once

#include <filesystem>

#include "WebWindowCore.h"

namespace korvane::test {

// A web window's parts as the tests give them: the program's version is 1.2.0.2.
inline WebWindowParts MakeWebWindowParts(Lang& lang, WindowLanguage& language, Dialogs& dialogs,
                                         MessagePump& pump, WebState& state, SiteConfig site,
                                         const std::filesystem::path& settingsFile,
                                         HttpClientFactory makeClient) {
    WebWindowParts parts;
    parts.lang = &lang;
    parts.language = &language;
    parts.dialogs = &dialogs;
    parts.pump = &pump;
    parts.state = &state;
    parts.site = std::move(site);
    parts.settingsFile = settingsFile.string();
    parts.makeClient = std::move(makeClient);
    // Pages receive it with dots turned into underscores, as Version=1_2_0_2.
    parts.programVersion = "1.2.0.2";
    return parts;
}

}  // namespace korvane::test
