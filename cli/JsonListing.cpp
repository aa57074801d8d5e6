#include "JsonListing.h"

namespace brisvane::cli {

namespace {

// Written in pieces of about this much once the listing streams.
constexpr size_t PieceSize = size_t{64} << 10;

} // namespace

void JsonListing::Put(const std::string& text)
{
    held_ += text;
    if (held_.size() > (streaming_ ? PieceSize : HeldWhole)) {
        streaming_ = true;
        out_ << held_;
        held_.clear();
    }
}

void JsonListing::Element(const std::string& json)
{
    Put((empty_ ? "[\n " : ",\n ") + json);
    empty_ = false;
}

void JsonListing::End()
{
    Put(empty_ ? "[]\n" : "\n]\n");
    out_ << held_;
    held_.clear();
}

} // namespace brisvane::cli
