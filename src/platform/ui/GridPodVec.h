#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace crv::ui::grid {

/// A growable array of plain values that never holds two copies while it grows: a large
/// array lives in pages of its own that the system moves instead of copying, and pages not
/// yet written cost no memory. So the peak of a long load stays near the rows themselves.
template<typename T>
class PodVec
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodVec() = default;
    PodVec(std::initializer_list<T> values)
    {
        for (const T &v : values)
            push_back(v);
    }
    PodVec(PodVec &&other) noexcept { swap(other); }
    PodVec &operator=(PodVec &&other) noexcept
    {
        PodVec gone(std::move(*this));
        swap(other);
        return *this;
    }
    PodVec &operator=(std::initializer_list<T> values)
    {
        PodVec fresh(values);
        swap(fresh);
        return *this;
    }
    PodVec(const PodVec &) = delete;
    PodVec &operator=(const PodVec &) = delete;
    ~PodVec() { release(); }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        if (n)
            std::memcpy(m_data + m_size, values, n * sizeof(T));
        m_size += n;
    }
    void resize(size_t n)
    {
        if (n > m_capacity)
            grow(n);
        m_size = n;
    }
    template<typename It>
    void assign(It first, It last)
    {
        PodVec fresh;
        fresh.setCapacity(size_t(last - first));
        for (; first != last; ++first)
            fresh.m_data[fresh.m_size++] = T(*first);
        swap(fresh);
    }
    void shrink_to_fit()
    {
        if (m_size == 0)
            release();
        else if (m_size < m_capacity)
            setCapacity(m_size);
    }

private:
    static constexpr size_t MappedBytes = size_t(1) << 20;

    void swap(PodVec &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
    }
    void grow(size_t needed)
    {
        setCapacity(std::max({needed, m_capacity * 2, size_t(16)}));
    }
    static size_t pageRound(size_t bytes)
    {
        const size_t page = 4096;
        return (bytes + page - 1) / page * page;
    }
    void setCapacity(size_t n)
    {
        const size_t bytes = n * sizeof(T);
#ifdef Q_OS_LINUX
        if (bytes >= MappedBytes) {
            void *p = nullptr;
            if (m_mapped) {
                p = mremap(m_data, pageRound(m_capacity * sizeof(T)), pageRound(bytes),
                           MREMAP_MAYMOVE);
            } else {
                p = mmap(nullptr, pageRound(bytes), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p != MAP_FAILED && m_size)
                    std::memcpy(p, m_data, m_size * sizeof(T));
                if (p != MAP_FAILED)
                    std::free(m_data);
            }
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            m_data = static_cast<T *>(p);
            m_capacity = pageRound(bytes) / sizeof(T);
            m_mapped = true;
            return;
        }
        if (m_mapped) {
            void *p = std::malloc(std::max<size_t>(bytes, 1));
            if (!p)
                throw std::bad_alloc();
            std::memcpy(p, m_data, std::min(m_size, n) * sizeof(T));
            munmap(m_data, pageRound(m_capacity * sizeof(T)));
            m_data = static_cast<T *>(p);
            m_capacity = n;
            m_mapped = false;
            return;
        }
#endif
        void *p = std::realloc(m_data, std::max<size_t>(bytes, 1));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = n;
    }
    void release()
    {
#ifdef Q_OS_LINUX
        if (m_mapped)
            munmap(m_data, pageRound(m_capacity * sizeof(T)));
        else
#endif
            std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        m_mapped = false;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_mapped = false;
};

} // namespace crv::ui::grid
