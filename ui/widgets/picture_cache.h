#pragma once
// Pictures from web addresses, kept in a cache shared by every such picture: in memory, least
// recently used out first, and as files under the data folder so that a picture seen once shows
// at once, also after a restart.
//
//   PictureCache& cache = PictureCache::Shared();
//   cache.Put(PictureCache::HashFromUri(address), bytes);
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qb {

using Bytes = std::vector<std::uint8_t>;

/// MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);
std::string Base64Encode(const Bytes& bytes);
/// None for text that is not Base64.
std::optional<Bytes> Base64Decode(const std::string& text);

/// Entries as files in one folder; a file holds its bytes as a JSON string in Base64.
class PersistenceFile {
public:
    /// Throws ArgumentNullException ("baseDir") for an empty folder; makes the folder.
    explicit PersistenceFile(std::string baseDir);
    void Delete(const std::string& key);
    bool Exists(const std::string& key) const;
    /// The stored bytes; none when missing or unreadable.
    std::optional<Bytes> Get(const std::string& key) const;
    bool Write(const std::string& key, const Bytes& bytes);
    /// The full path of a key.
    std::string GenerateKey(const std::string& key) const;
    /// The keys of the files in the folder (only names a key can have).
    std::vector<std::string> Enumerate() const;
    const std::string& baseDirectory() const { return _BaseDirectory; }

private:
    std::string _BaseDirectory;
};

/// A least-recently-used cache of pictures' bytes, written through to its files.
class PictureCache {
public:
    static constexpr std::size_t kCapacity = 100;
    static constexpr std::size_t kEvictCount = 20;
    /// A picture larger than this is neither kept nor downloaded.
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;

    /// Fills itself from the files of the folder.
    explicit PictureCache(std::string folder, std::size_t capacity = kCapacity, std::size_t evictCount = kEvictCount);
    /// The run's cache under the data folder ("Temp/cache/images"), made on first use.
    static PictureCache& Shared();

    /// The key of an address: the digest of its UTF-8 bytes.
    static std::string HashFromUri(const std::string& uri);
    /// The bytes, marked as just used; none when missing.
    std::optional<Bytes> Get(const std::string& key);
    bool Contains(const std::string& key) const { return _index.count(key) != 0; }
    /// Adds or replaces; a full cache first drops its least recently used entries and their files.
    void Put(const std::string& key, Bytes bytes);
    void Remove(const std::string& key);
    std::size_t size() const { return _order.size(); }
    PersistenceFile& storage() { return _storage; }

private:
    struct Entry {
        std::string key;
        Bytes bytes;
    };
    PersistenceFile _storage;
    std::size_t _capacity;
    std::size_t _evictCount;
    std::list<Entry> _order;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> _index;
};

/// Whether an address may be downloaded: https only.
bool IsDownloadableUri(const std::string& uri);

}  // namespace qb
