// Generation-checked handle table: a handle names one slot of one kind, and a
// stale or foreign handle never reaches an object. Slots are reused, so once
// the table has grown to its working size, adding and removing allocate
// nothing. Not locked: the owner's mutex guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lmsim {

template <typename T>
class HandleTable {
public:
    HandleTable(uint8_t kind, size_t reserve) : m_Kind(kind) {
        m_Slots.reserve(reserve);
        m_Free.reserve(reserve);
    }

    uint8_t Kind() const { return m_Kind; }

    uint64_t Add(T obj) {
        uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            index = uint32_t(m_Slots.size());
            m_Slots.emplace_back();
            m_Free.reserve(m_Slots.capacity());
        }
        Slot& s = m_Slots[index];
        s.gen = (s.gen + 1) & 0xFFFFFFu;
        if (s.gen == 0) s.gen = 1;
        s.live = true;
        s.obj = std::move(obj);
        ++m_Live;
        ++m_Created;
        return (uint64_t(m_Kind) << 56) | (uint64_t(s.gen) << 32) | index;
    }

    T* Get(uint64_t handle) {
        Slot* s = Find(handle);
        return s ? &s->obj : nullptr;
    }

    // Moves the object out (so the caller can finish it without the lock).
    bool Take(uint64_t handle, T* out) {
        Slot* s = Find(handle);
        if (!s) return false;
        if (out) *out = std::move(s->obj);
        s->obj = T();
        s->live = false;
        m_Free.push_back(uint32_t(handle & 0xFFFFFFFFu));
        --m_Live;
        return true;
    }
    bool Remove(uint64_t handle) { return Take(handle, nullptr); }

    template <typename F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < m_Slots.size(); ++i)
            if (m_Slots[i].live) f((uint64_t(m_Kind) << 56) | (uint64_t(m_Slots[i].gen) << 32) | i, m_Slots[i].obj);
    }

    // Handles matching the predicate, removed.
    template <typename P>
    int RemoveIf(P&& pred) {
        int n = 0;
        for (size_t i = 0; i < m_Slots.size(); ++i) {
            Slot& s = m_Slots[i];
            if (s.live && pred(s.obj)) {
                s.obj = T();
                s.live = false;
                m_Free.push_back(uint32_t(i));
                --m_Live;
                ++n;
            }
        }
        return n;
    }

    void Clear() {
        RemoveIf([](const T&) { return true; });
        m_Created = 0;
    }

    int32_t Live() const { return m_Live; }
    int64_t Created() const { return m_Created; }

private:
    struct Slot {
        uint32_t gen = 0;
        bool live = false;
        T obj{};
    };

    Slot* Find(uint64_t handle) {
        if (handle == 0 || (handle >> 56) != m_Kind) return nullptr;
        uint32_t index = uint32_t(handle & 0xFFFFFFFFu);
        uint32_t gen = uint32_t((handle >> 32) & 0xFFFFFFu);
        if (index >= m_Slots.size()) return nullptr;
        Slot& s = m_Slots[index];
        return (s.live && s.gen == gen) ? &s : nullptr;
    }

    uint8_t m_Kind;
    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_Free;
    int32_t m_Live = 0;
    int64_t m_Created = 0;
};

}  // namespace lmsim
