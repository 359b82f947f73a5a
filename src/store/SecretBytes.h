#pragma once
// Key material that is wiped from memory when it is replaced or destroyed.

#include <cstddef>
#include <vector>

namespace kv {

class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size) : m_bytes(size) {}
    SecretBytes(const unsigned char* data, std::size_t size) : m_bytes(data, data + size) {}
    SecretBytes(const SecretBytes&) = default;
    SecretBytes& operator=(const SecretBytes& other) {
        if (this != &other) {
            wipe();
            m_bytes = other.m_bytes;
        }
        return *this;
    }
    ~SecretBytes() { wipe(); }

    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    void wipe() {
        // volatile keeps the compiler from dropping stores to memory that is about to be freed
        volatile unsigned char* bytes = m_bytes.data();
        for (std::size_t i = 0; i < m_bytes.size(); ++i)
            bytes[i] = 0;
    }

private:
    std::vector<unsigned char> m_bytes;
};

}  // namespace kv
