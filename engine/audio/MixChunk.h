// MixChunk: owns one Mix_Chunk. Move-only; frees the chunk (never the samples it points to, which
// belong to the clip) when it dies.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <utility>

namespace engine {

class MixChunk {
public:
    MixChunk() = default;
    explicit MixChunk(Mix_Chunk* chunk) : m_Chunk(chunk) {}
    MixChunk(MixChunk&& other) noexcept : m_Chunk(std::exchange(other.m_Chunk, nullptr)) {}
    MixChunk& operator=(MixChunk&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Chunk = std::exchange(other.m_Chunk, nullptr);
        }
        return *this;
    }
    MixChunk(const MixChunk&) = delete;
    MixChunk& operator=(const MixChunk&) = delete;
    ~MixChunk() { Reset(); }

    Mix_Chunk* get() const { return m_Chunk; }
    explicit operator bool() const { return m_Chunk != nullptr; }
    void Reset() {
        if (m_Chunk != nullptr) {
            Mix_FreeChunk(m_Chunk);  // halts any channel still playing it
            m_Chunk = nullptr;
        }
    }

private:
    Mix_Chunk* m_Chunk = nullptr;
};

}  // namespace engine
