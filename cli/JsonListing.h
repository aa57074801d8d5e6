#pragma once
// The JSON array of `list --json`, "[\n a,\n b\n]\n" or "[]\n", written element by element. A
// small listing is held until it is whole, so a failure part-way leaves nothing of it; past
// HeldWhole it is written as it is made, so that memory stays that of one element however long
// the listing grows.
#include <ostream>
#include <string>

namespace brisvane::cli {

class JsonListing {
public:
    static constexpr size_t HeldWhole = size_t{1} << 20;

    explicit JsonListing(std::ostream& out) : out_(out) {}

    void Element(const std::string& json);
    // The closing bracket, and what is still held.
    void End();

private:
    void Put(const std::string& text);

    std::ostream& out_;
    std::string held_;
    bool streaming_ = false;
    bool empty_ = true;
};

} // namespace brisvane::cli
