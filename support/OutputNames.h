#pragma once
// Paths and names: how output names are made from a source file and the output folder, and how
// a file's extension is read.
#include <string>

namespace brisvane {

// Only the letters A to Z lowered; every other byte, UTF-8 or not, stays as it is.
std::string LowerCaseLetters(const std::string& text);

// The name part of a path: everything after its last "/".
std::string NameOf(const std::string& path);

// The folder part of a path: everything before its last "/"; "/" for a name in the root, "." for
// a path without "/".
std::string FolderOf(const std::string& path);

// The name part of a path, cut before its first ".": a.b.exe gives a, and a name without "."
// gives "".
std::string BaseNameOf(const std::string& path);

// The output folder with one trailing "/" removed, so that joining adds exactly one.
std::string WithoutTrailingSlash(const std::string& folder);

// dir + "/" + name, with exactly one separator also when dir is "/".
std::string JoinPath(const std::string& dir, const std::string& name);

// folder + "/" + base + "$" + index + ".ico"
std::string IconFileName(const std::string& folder, const std::string& base, int index);

// The text after the name's last ".", with A to Z lowered; empty when there is no ".".
std::string LowerExtension(const std::string& name);

// A substring test, not a list lookup: "e", "dl" and "e,d" pass for "exe,dll".
bool ExtensionAccepted(const std::string& fileExt, const std::string& extensionList);

} // namespace brisvane
