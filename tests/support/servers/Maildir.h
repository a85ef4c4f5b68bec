#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// A maildir folder as the real servers keep it: one file per message in new/ or cur/.
class Maildir {
public:
    explicit Maildir(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Puts a message into new/ with a name that sorts after every earlier one, owned like the folder.
    void Add(const std::string& bytes);
    // The messages now in the folder (new/ and cur/), in name order, each as stored.
    std::vector<std::string> Messages() const;
    std::size_t Count() const { return Messages().size(); }

private:
    std::filesystem::path folder_;
    int added_ = 0;
};

}  // namespace korvane::test
