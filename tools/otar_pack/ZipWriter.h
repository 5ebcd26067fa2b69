#pragma once
#include <string>
#include <vector>

// Writes plain zip files (entries stored, not compressed).
namespace ZipWriter
{
struct Entry
{
    std::string name;  // '/' separators; a name ending in '/' is a folder
    std::string data;
};

// The bytes of a zip file holding the entries in the given order.
std::string Build(const std::vector<Entry>& entries);

// The entries of a folder, folders before their content, names sorted.
std::vector<Entry> CollectFolder(const std::string& folder);
}
