#pragma once

namespace quorl
{

// Stores the value and reports whether it changed, so that the caller emits the field's change signal (and
// runs its observer) only for a change.
template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace quorl
