#pragma once

// The one place that holds libvips images for the image layer. Include only from src/platform/*.cpp:
// vips.h pulls in GLib and gio, which the rest of Quorl never sees.

#include <vips/vips.h>

#include <utility>

namespace quorl
{

// Owns one reference to a VipsImage and drops it with g_object_unref.
class VipsRef
{
public:
    VipsRef() = default;

    explicit VipsRef(VipsImage *image)
        : m_image(image)
    {
    }

    ~VipsRef() { reset(); }

    VipsRef(VipsRef &&other) noexcept
        : m_image(std::exchange(other.m_image, nullptr))
    {
    }

    VipsRef &operator=(VipsRef &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_image = std::exchange(other.m_image, nullptr);
        }
        return *this;
    }

    VipsRef(const VipsRef &) = delete;
    VipsRef &operator=(const VipsRef &) = delete;

    VipsImage *get() const { return m_image; }

    explicit operator bool() const { return m_image != nullptr; }

    // For the out-parameter of vips operations: drops the current image, then hands out the slot.
    VipsImage **out()
    {
        reset();
        return &m_image;
    }

    void reset()
    {
        if (m_image)
            g_object_unref(m_image);
        m_image = nullptr;
    }

private:
    VipsImage *m_image = nullptr;
};

// libvips collects error texts in one shared buffer; Quorl goes by return values alone and drops the
// text, so that it does not pile up across thousands of failed decodes.
inline void clearVipsError()
{
    vips_error_clear();
}

} // namespace quorl
