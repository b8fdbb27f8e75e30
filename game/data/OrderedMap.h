// OrderedMap: the id maps of the tables. Keys enumerate in insertion (file) order, lookups are hashed,
// and values never move once inserted, so pointers to records stay valid for the holder's life.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
    // Adds the value under the key; null (and nothing stored) when the key is already present.
    V* Insert(const K& key, V value) {
        if (m_Index.contains(key)) {
            return nullptr;
        }
        V& stored = m_Values.emplace_back(std::move(value));
        m_Index.emplace(key, m_Values.size() - 1);
        m_Keys.push_back(key);
        return &stored;
    }

    // For keys derived from the stored value itself (its address, say): the key is computed after the
    // value has its final place.
    template <class KeyOf>
    V* InsertKeyedBy(V value, KeyOf keyOf) {
        V& stored = m_Values.emplace_back(std::move(value));
        const K key = keyOf(stored);
        if (m_Index.contains(key)) {
            m_Values.pop_back();
            return nullptr;
        }
        m_Index.emplace(key, m_Values.size() - 1);
        m_Keys.push_back(key);
        return &stored;
    }

    const V* Find(const K& key) const {
        const auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : &m_Values[it->second];
    }
    bool Contains(const K& key) const { return m_Index.contains(key); }
    const std::vector<K>& Keys() const { return m_Keys; }
    // Values in insertion order.
    const std::deque<V>& Values() const { return m_Values; }
    size_t Size() const { return m_Values.size(); }
    bool Empty() const { return m_Values.empty(); }
    void Clear() {
        m_Index.clear();
        m_Keys.clear();
        m_Values.clear();
    }

private:
    std::deque<V> m_Values;
    std::unordered_map<K, size_t> m_Index;
    std::vector<K> m_Keys;
};
