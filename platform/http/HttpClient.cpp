#include "HttpClient.h"

#include <algorithm>
#include <cctype>

namespace korvane {

bool IsHttpAddress(const std::string& url) {
    auto startsWith = [&url](const std::string& prefix) {
        return url.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char p, char c) { return p == std::tolower(static_cast<unsigned char>(c)); });
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace korvane
