/*
 * Keeps downloaded pictures in memory and on disk under digest keys. HashFromUri turns an address
 * into a key with Md5Hex; PictureCache keeps the bytes in a recency list plus an index into that
 * list, and PersistenceFile stores an entry as a JSON string of Base64 text in a file named by its
 * key. At construction the cache fills itself from the folder. After that Get reads memory alone,
 * while Put and Remove change memory and the file together. List, index and folder have to change
 * in step, since eviction finds its files through the list.
 */
#include "ui/widgets/picture_cache.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "platform/engine/data_folder.h"

namespace qb {

namespace {

constexpr const char* kTag = "Pictures";
namespace fs = std::filesystem;

// Needs c from 1 to 31, because shifting a 32-bit value by 32 is undefined; the shifts used here
// run from 4 to 23.
std::uint32_t RotateLeft(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

/// A stored key is a digest: 32 lower-case hexadecimal digits, nothing a path could be made of.
bool IsKey(const std::string& key) {
    // The fixed length and alphabet keep out separators and dots, so a key joined to the folder
    // names a file directly inside it.
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Guards the file methods that build a path from a key. Callers that may hold some other string
// test IsKey first, as this throws.
void RequireKey(const std::string& key) {
    if (key.empty()) throw ArgumentNullException("key");
    if (!IsKey(key)) throw ArgumentException("not a picture key: " + key);
}

}  // namespace

// ---- digests and Base64 ---------------------------------------------------------------------

std::string Md5Hex(const std::string& input) {
    static const int s[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                              14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // The MD5 sine table, floor(|sin(i + 1)| * 2^32), built once on the first call.
    static const std::array<std::uint32_t, 64> K = [] {
        std::array<std::uint32_t, 64> k{};
        for (int i = 0; i < 64; ++i)
            k[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        return k;
    }();
    std::uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    std::string msg = input;
    const std::uint64_t bits = static_cast<std::uint64_t>(input.size()) * 8u;
    // Padding is a 0x80 byte, zeros up to 56 modulo 64, then the bit count in eight bytes, low
    // byte first. A 3-byte input becomes 3 + 1 + 52 + 8 = 64 bytes. A 56-byte input has no room
    // left for the count and grows to 128.
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56) msg += '\0';
    for (int i = 0; i < 8; ++i) msg += static_cast<char>((bits >> (8 * i)) & 0xff);
    for (std::size_t chunk = 0; chunk < msg.size(); chunk += 64) {
        std::uint32_t M[16];
        for (int i = 0; i < 16; ++i) {
            // Words are read low byte first whatever the machine's own order. The unsigned view
            // matters: a plain char of 0x80 or above could be sign-extended and spoil the upper
            // bits.
            const auto* p = reinterpret_cast<const unsigned char*>(msg.data() + chunk + 4 * i);
            M[i] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        }
        std::uint32_t A = a0, B = b0, C = c0, D = d0;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t F;
            int g;
            // Four rounds of 16 steps; g picks the message word in a different order in each
            // round, starting at word 0, 1, 5 and 0.
            if (i < 16) {
                F = (B & C) | (~B & D);
                g = i;
            } else if (i < 32) {
                F = (D & B) | (~D & C);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                F = B ^ C ^ D;
                g = (3 * i + 5) % 16;
            } else {
                F = C ^ (B | ~D);
                g = (7 * i) % 16;
            }
            F = F + A + K[i] + M[g];
            A = D;
            D = C;
            C = B;
            B = B + RotateLeft(F, s[i]);
        }
        a0 += A;
        b0 += B;
        c0 += C;
        d0 += D;
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::uint32_t v : {a0, b0, c0, d0})
        for (int i = 0; i < 4; ++i) {
            // Digits also come out low byte first: a word 0x67452301 prints as "01234567".
            const unsigned byte = (v >> (8 * i)) & 0xff;
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Missing bytes count as zero
// and their digits become '='. The single byte 77 gives the digits 19 and 16, hence "TQ==".
std::string Base64Encode(const Bytes& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                (i + 2 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// Strict inverse of Base64Encode: line breaks, blanks and missing padding are refused. Empty text
// is valid and gives empty bytes, which callers must tell apart from none.
std::optional<Bytes> Base64Decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding counts only as the third or fourth character of the last group; anywhere
            // else '=' falls through to value() and is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                v[j] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;  // data after padding
            v[j] = value(c);
            if (v[j] < 0) return std::nullopt;
        }
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // Each pad takes one byte off the group: "TQ==" has two, so only the top byte, 77, is
        // kept.
        out.push_back(static_cast<std::uint8_t>((n >> 16) & 0xff));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xff));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xff));
    }
    return out;
}

// ---- files ----------------------------------------------------------------------------------

PersistenceFile::PersistenceFile(std::string baseDir) {
    if (baseDir.empty()) throw ArgumentNullException("baseDir");
    // Both separators become '/', and one is put at the end, because GenerateKey merely joins the
    // strings: "a\b" becomes "a/b/".
    for (char& c : baseDir)
        if (c == '\\') c = '/';
    if (baseDir.back() != '/') baseDir += '/';
    _BaseDirectory = std::move(baseDir);
    std::error_code ec;
    fs::create_directories(_BaseDirectory, ec);
    // Failure is logged and not thrown, so the object exists even without its folder.
    if (ec) Log::Error(kTag, "cannot make the picture folder " + _BaseDirectory + ": " + ec.message());
}

std::string PersistenceFile::GenerateKey(const std::string& key) const { return _BaseDirectory + key; }

void PersistenceFile::Delete(const std::string& key) {
    RequireKey(key);
    std::error_code ec;
    // A file that is not there is no error, and other failures are dropped with ec; only a
    // malformed key throws.
    fs::remove(GenerateKey(key), ec);
}

bool PersistenceFile::Exists(const std::string& key) const {
    RequireKey(key);
    std::error_code ec;
    return fs::is_regular_file(GenerateKey(key), ec);
}

std::optional<Bytes> PersistenceFile::Get(const std::string& key) const {
    RequireKey(key);
    try {
        JsonLimits limits;
        // Room for the largest picture as Base64 with its two JSON quotes: 4194304 bytes encode to
        // 5592408 characters, 5592410 with quotes, and the limit is 5592420.
        limits.maxBytes = PictureCache::kMaxPictureBytes / 3 * 4 + 16;
        const std::string text = JsonReader::ReadFile(GenerateKey(key), limits);
        const nlohmann::json json = JsonReader::Parse(text, GenerateKey(key), limits);
        if (!json.is_string()) throw FormatException("not a picture record");
        return Base64Decode(json.get<std::string>());
    } catch (const std::exception& e) {
        // A missing file, bad JSON and a record of another type all end here as none. A malformed
        // key does not: it throws before the try block.
        Log::Warning(kTag, std::string("unreadable picture file: ") + e.what());
        return std::nullopt;
    }
}

bool PersistenceFile::Write(const std::string& key, const Bytes& bytes) {
    RequireKey(key);
    const std::string text = nlohmann::json(Base64Encode(bytes)).dump();
    if (engine::WriteFileAtomically(GenerateKey(key), text)) return true;
    Log::Error(kTag, "cannot write the picture file " + GenerateKey(key));
    return false;
}

std::vector<std::string> PersistenceFile::Enumerate() const {
    std::vector<std::string> keys;
    std::error_code ec;
    // The error code form does not throw for a missing folder; the loop is then skipped and the
    // list is empty.
    for (fs::directory_iterator it(_BaseDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (IsKey(name)) keys.push_back(name);  // temporary and foreign files are not entries
    }
    return keys;
}

// ---- cache ----------------------------------------------------------------------------------

PictureCache::PictureCache(std::string folder, std::size_t capacity, std::size_t evictCount)
    : _storage(std::move(folder)), _capacity(capacity > 0 ? capacity : 1),
      _evictCount(evictCount > 0 ? evictCount : 1) {
    // Directory order is unspecified, so recency does not survive a restart; the entries simply
    // take the order in which they are found.
    for (const std::string& key : _storage.Enumerate()) {
        std::optional<Bytes> bytes = _storage.Get(key);
        if (!bytes) {
            // An unreadable file is removed, so the next start does not stumble over it again.
            _storage.Delete(key);
            continue;
        }
        if (_order.size() >= _capacity) break;
        _order.push_back(Entry{key, std::move(*bytes)});
        _index[key] = std::prev(_order.end());
    }
}

PictureCache& PictureCache::Shared() {
    static PictureCache cache(engine::DataFolder::Join("Temp/cache/images"));
    return cache;
}

std::string PictureCache::HashFromUri(const std::string& uri) { return Md5Hex(uri); }

std::optional<Bytes> PictureCache::Get(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return std::nullopt;
    // Splicing moves the node without copying the picture and keeps its iterator valid, so the
    // index needs no update.
    _order.splice(_order.begin(), _order, it->second);
    return it->second->bytes;
}

void PictureCache::Put(const std::string& key, Bytes bytes) {
    // A malformed key or an oversized picture is ignored without an error.
    if (!IsKey(key) || bytes.size() > kMaxPictureBytes) return;
    if (auto it = _index.find(key); it != _index.end()) {
        it->second->bytes = bytes;
        _order.splice(_order.begin(), _order, it->second);
    } else {
        // Evicting in batches means a full cache does not evict on each new picture: with 100 and
        // 20, the next new key leaves 80 + 1 = 81 entries. Dropping comes before adding, so the
        // new entry cannot be its own victim.
        if (_order.size() >= _capacity) {
            for (std::size_t i = 0; i < _evictCount && !_order.empty(); ++i) {
                // A copy, because pop_back destroys the entry that owns the string.
                const std::string old = _order.back().key;
                _storage.Delete(old);
                _index.erase(old);
                _order.pop_back();
            }
        }
        _order.push_front(Entry{key, bytes});
        _index[key] = _order.begin();
    }
    _storage.Write(key, bytes);
}

void PictureCache::Remove(const std::string& key) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        _order.erase(it->second);
        _index.erase(it);
    }
    // The file goes even when memory has no such entry. The test keeps a malformed key from
    // throwing here.
    if (IsKey(key)) _storage.Delete(key);
}

bool IsDownloadableUri(const std::string& uri) {
    if (uri.size() < 9) return false;
    std::string scheme = uri.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "https://";
}

}  // namespace qb
