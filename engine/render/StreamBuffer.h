// StreamBuffer: a GL buffer that the vertices or indices built each frame are appended to. A frame starts
// on fresh storage (the old storage is orphaned and lives on in the driver until the draws that read it
// are done), and each append maps only its new range without synchronising, so writing never waits for
// draws already queued. The standard streaming pattern on phone GPUs, and on a software rasteriser the
// difference between submitting and waiting for every earlier draw of the frame to be rasterised.
#pragma once

#include <cstddef>

#include "engine/render/GlHandle.h"

namespace engine {

class StreamBuffer {
public:
    // Needs a current GL context. The buffer is written through the copy-write binding, which no vertex
    // array records, so it serves as vertex or index storage alike.
    StreamBuffer();

    GLuint id() const { return m_Buffer.get(); }
    size_t capacity() const { return m_Capacity; }
    size_t used() const { return m_Used; }

    // The next append starts at offset 0 of fresh storage (when the last frame wrote anything).
    void BeginFrame();
    // Room for `bytes` written at once, aligned to `alignment`; returns where to write and sets `offset`
    // (bytes from the buffer start). When the storage is full, new storage of at least twice the size
    // replaces it (earlier draws keep the old one) and the offset starts at 0 again. Null when the
    // driver cannot map (logged once); nothing is then reserved. Unmap before drawing from the range.
    void* Map(size_t bytes, size_t alignment, size_t* offset);
    void Unmap();

private:
    void Reallocate(size_t capacity);

    GlHandle m_Buffer;
    size_t m_Capacity = 0;
    size_t m_Used = 0;
    bool m_Mapped = false;
    bool m_Warned = false;
};

}  // namespace engine
