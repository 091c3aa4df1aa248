#pragma once

#include <memory>

namespace vesk {

namespace detail {

template<auto release>
struct ReleaseWith {
    template<typename Resource>
    void operator()(Resource* resource) const
    {
        release(resource);
    }
};

}  // namespace detail

// Owns a C library's resource and hands it back with the function that library names for its
// release: UniqueHandle<CURLU, curl_url_cleanup>. The function is part of the type, so a handle
// costs one pointer and needs no deleter of its own.
template<typename Resource, auto release>
using UniqueHandle = std::unique_ptr<Resource, detail::ReleaseWith<release>>;

}  // namespace vesk
