// A small file-backed registry: one text file per hive. Key and value names
// compare without regard to case, as on Windows.
//
// File format, one entry per line:
//   [Key\Path]
//   "ValueName"=sz:text        (\\ and \n escaped)
//   "ValueName"=dword:0000002a
//   "ValueName"=hex:0a0b0c
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "platform/testing.h"
#include "platform/windows.h"

// What an opened HKEY points to. It holds names only, no data: each call loads the hive file
// again, so changes made through one handle are seen through the others. The predefined hives are
// not such objects and must be sifted out with HiveName before a handle is dereferenced or
// deleted.
struct PlatformRegKey {
    std::string hive;
    std::string path;  // without leading or trailing backslash
};

namespace platform {
namespace {

// Data is held as the API hands it out: text with its closing zero, a DWORD as four bytes, lowest
// first.
struct Value {
    std::string name;
    DWORD type = REG_SZ;
    std::vector<uint8_t> data;
};

// Keys form a flat list. The path is the full one from the hive's root, and the tree exists only
// in its backslashes.
struct Key {
    std::string path;
    std::vector<Value> values;
};

// Held across the whole load, change and save, so that two threads cannot overwrite each other's
// changes. It does not cover other processes.
std::mutex g_registryLock;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips outer backslashes, so "\Software\Game\" becomes "Software\Game". An empty result stands
// for the parent itself.
std::string Normalise(const char* subKey) {
    std::string path = subKey ? subKey : "";
    while (!path.empty() && path.front() == '\\') path.erase(path.begin());
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// Doubles as the test for a predefined hive: null means the handle is null or an opened key.
const char* HiveName(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    return nullptr;
}

std::string HiveFile(const std::string& hive) {
    return RegistryDir() + "/" + hive + ".reg";
}

// Keeps text on one line of the file. Doubling backslashes tells a real one from an escape: C:\new
// is stored as C:\\new, otherwise it would load with a line break in it.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Reverses Escape. An unknown escape loses its backslash, and a lone backslash at the end is kept.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the whole hive. A file that cannot be opened gives an empty list, not an error, and lines
// that do not parse are skipped, as are values before the first key.
std::vector<Key> Load(const std::string& hive) {
    std::vector<Key> keys;
    std::ifstream in(HiveFile(hive));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a hive saved with CRLF line ends
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            keys.push_back(Key{line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (keys.empty() || line.empty() || line[0] != '"') continue;
        // Names are not escaped, so the first quote followed by an equals sign ends the name.
        size_t close = line.find("\"=", 1);
        if (close == std::string::npos) continue;
        Value value;
        value.name = line.substr(1, close - 1);
        std::string rest = line.substr(close + 2);
        if (rest.rfind("sz:", 0) == 0) {
            std::string text = Unescape(rest.substr(3));
            value.type = REG_SZ;
            value.data.assign(text.begin(), text.end());
            value.data.push_back(0);
        } else if (rest.rfind("dword:", 0) == 0) {
            DWORD number = static_cast<DWORD>(std::strtoul(rest.c_str() + 6, nullptr, 16));
            value.type = REG_DWORD;
            value.data.resize(4);
            // Lowest byte first, whatever the host's order: 0000002a becomes 2a 00 00 00.
            for (int i = 0; i < 4; ++i) value.data[i] = static_cast<uint8_t>(number >> (8 * i));
        } else if (rest.rfind("hex:", 0) == 0) {
            value.type = REG_BINARY;
            // Starts after "hex:" and takes two digits at a time; an odd digit at the end is
            // dropped.
            for (size_t i = 4; i + 1 < rest.size(); i += 2) {
                value.data.push_back(
                    static_cast<uint8_t>(std::strtoul(rest.substr(i, 2).c_str(), nullptr, 16)));
            }
        } else {
            // An entry of an unknown kind is not kept, so it disappears from the file at the next
            // Save.
            continue;
        }
        keys.back().values.push_back(std::move(value));
    }
    return keys;
}

// Rewrites the whole hive into a temporary file and renames it over the old one, so a failed write
// leaves the old hive in place. The caller must hold g_registryLock, since the temporary name is
// fixed.
bool Save(const std::string& hive, const std::vector<Key>& keys) {
    if (!MakeDirs(RegistryDir(), 0700)) return false;
    std::string file = HiveFile(hive);
    std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const Key& key : keys) {
            out << '[' << key.path << "]\n";
            for (const Value& value : key.values) {
                out << '"' << value.name << "\"=";
                // A DWORD that is not four bytes long, like each type other than REG_SZ, goes out
                // as hex and loads back as REG_BINARY.
                if (value.type == REG_DWORD && value.data.size() == 4) {
                    DWORD number = 0;
                    for (int i = 0; i < 4; ++i) number |= static_cast<DWORD>(value.data[i]) << (8 * i);
                    char text[16];
                    std::snprintf(text, sizeof text, "%08x", number);
                    out << "dword:" << text;
                } else if (value.type == REG_SZ) {
                    std::string text(value.data.begin(), value.data.end());
                    // Cuts at the first zero, which drops the terminator that Load adds again;
                    // without a zero the whole text stays.
                    text = text.substr(0, text.find('\0'));
                    out << "sz:" << Escape(text);
                } else {
                    out << "hex:";
                    char byte[4];
                    for (uint8_t b : value.data) {
                        std::snprintf(byte, sizeof byte, "%02x", b);
                        out << byte;
                    }
                }
                out << '\n';
            }
        }
        // Buffered output must be pushed out before the check, or a full disk could go unnoticed
        // until after the rename.
        out.flush();
        if (!out) return false;
    }
    return std::rename(temp.c_str(), file.c_str()) == 0;
}

// Returns a pointer into the vector, which adding or erasing keys can invalidate.
Key* FindKey(std::vector<Key>& keys, const std::string& path) {
    for (Key& key : keys) {
        if (::strcasecmp(key.path.c_str(), path.c_str()) == 0) return &key;
    }
    return nullptr;
}

// Turns a parent handle and a subkey into a hive and a full path. A handle on "Software\Game" with
// "Options" gives "Software\Game\Options"; an empty subkey gives the parent's own path.
bool Resolve(HKEY parent, const char* subKey, std::string& hive, std::string& path) {
    if (const char* name = HiveName(parent)) {
        hive = name;
        path = Normalise(subKey);
        return true;
    }
    if (!parent) return false;
    hive = parent->hive;
    std::string child = Normalise(subKey);
    path = parent->path.empty() ? child : (child.empty() ? parent->path : parent->path + "\\" + child);
    return true;
}

}  // namespace
}  // namespace platform

using namespace platform;

LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::string hive, path;
    if (!Resolve(parent, subKey, hive, path)) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(hive);
    // The hive's root opens even when no file exists yet; other keys must be listed in it.
    if (!path.empty() && !FindKey(keys, path)) return ERROR_FILE_NOT_FOUND;
    *result = new PlatformRegKey{hive, path};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, HKEY* result,
                     DWORD* disposition) {
    if (!result) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::string hive, path;
    if (!Resolve(parent, subKey, hive, path)) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(hive);
    // Decided before the loop below adds anything, since afterwards the key would be found.
    bool created = !path.empty() && !FindKey(keys, path);
    // Missing parents are created too, as the system does, so each of them opens afterwards.
    size_t before = keys.size();
    // Visits each level from the top: for "A\B\C" it tries "A", then "A\B", and the last search
    // finds no backslash, so substr takes the whole path and the loop ends.
    for (size_t end = 0; created && end != std::string::npos;) {
        end = path.find('\\', end + 1);
        std::string level = path.substr(0, end);
        if (!FindKey(keys, level)) keys.push_back(Key{level, {}});
    }
    // Opening a key that already exists leaves the file untouched.
    if (keys.size() != before && !Save(hive, keys)) return ERROR_ACCESS_DENIED;
    // 1 for a key made by this call, 2 for one that was there before.
    if (disposition) *disposition = created ? 1 : 2;
    *result = new PlatformRegKey{hive, path};
    return ERROR_SUCCESS;
}

// With null data it reports only the size, so a caller can ask first and then allocate. Values
// cannot be read directly on a predefined hive.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (!key || HiveName(key)) return ERROR_INVALID_HANDLE;
    if (testing::ArmedWithValue("registry.missing", valueName ? valueName : "")) return ERROR_FILE_NOT_FOUND;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(key->hive);
    Key* found = FindKey(keys, key->path);
    if (!found) return ERROR_FILE_NOT_FOUND;
    std::string name = valueName ? valueName : "";
    for (const Value& value : found->values) {
        if (::strcasecmp(value.name.c_str(), name.c_str()) != 0) continue;
        if (type) *type = value.type;
        DWORD needed = static_cast<DWORD>(value.data.size());
        if (!data) {
            if (size) *size = needed;
            return ERROR_SUCCESS;
        }
        if (!size) return ERROR_INVALID_HANDLE;
        // The text "abc" needs 4 bytes with its zero: a buffer of 3 stays untouched, and the
        // caller gets ERROR_MORE_DATA with 4 in *size.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        std::copy(value.data.begin(), value.data.end(), data);
        *size = needed;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!key || HiveName(key) || (!data && size)) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(key->hive);
    Key* found = FindKey(keys, key->path);
    // The key may have been deleted since the handle was opened; writing a value brings it back.
    if (!found) {
        keys.push_back(Key{key->path, {}});
        found = &keys.back();
    }
    std::string name = valueName ? valueName : "";
    Value value{name, type, std::vector<uint8_t>(data, data + size)};
    // Callers may leave the closing zero out of the size; adding it here means a query returns
    // terminated text.
    if (type == REG_SZ && (value.data.empty() || value.data.back() != 0)) value.data.push_back(0);
    auto it = std::find_if(found->values.begin(), found->values.end(),
                           [&](const Value& v) { return ::strcasecmp(v.name.c_str(), name.c_str()) == 0; });
    // Replaces the whole entry, so the type and the spelling of the name become those of this
    // call.
    if (it != found->values.end())
        *it = value;
    else
        found->values.push_back(value);
    return Save(key->hive, keys) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    if (!key || HiveName(key)) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(key->hive);
    Key* found = FindKey(keys, key->path);
    if (!found) return ERROR_FILE_NOT_FOUND;
    std::string name = valueName ? valueName : "";
    auto it = std::find_if(found->values.begin(), found->values.end(),
                           [&](const Value& v) { return ::strcasecmp(v.name.c_str(), name.c_str()) == 0; });
    if (it == found->values.end()) return ERROR_FILE_NOT_FOUND;
    found->values.erase(it);
    return Save(key->hive, keys) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Deletes the key and everything below it.
LONG RegDeleteKeyA(HKEY parent, LPCSTR subKey) {
    std::string hive, path;
    // An empty path would mean the entire hive, so it is refused. With an opened key as parent, an
    // empty subkey deletes that key itself.
    if (!Resolve(parent, subKey, hive, path) || path.empty()) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(g_registryLock);
    std::vector<Key> keys = Load(hive);
    // Both sides are lowered because the prefix test below, unlike FindKey, compares exact bytes.
    std::string lower = Lower(path);
    size_t before = keys.size();
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const Key& key) {
                                  std::string candidate = Lower(key.path);
                                  // The added backslash limits the match to real subkeys: deleting
                                  // "Game" takes "Game\Options" along but leaves "Game2".
                                  return candidate == lower || candidate.rfind(lower + "\\", 0) == 0;
                              }),
               keys.end());
    if (keys.size() == before) return ERROR_FILE_NOT_FOUND;
    return Save(hive, keys) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Frees only the handle; there is nothing to write, as each change was saved when it was made.
LONG RegCloseKey(HKEY key) {
    if (!key || HiveName(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
