// An owned automation value.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <optional>
#include <string>

struct CVariant : VARIANT {
    CVariant() : VARIANT{} {}
    explicit CVariant(const std::wstring& text) : VARIANT{} {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text.c_str());
    }
    CVariant(CVariant&& other) noexcept : VARIANT(other) { other.vt = VT_EMPTY; }
    CVariant& operator=(CVariant&&) = delete;
    ~CVariant() { VariantClear(this); }

    std::optional<int> ToInt() {
        CVariant number;
        if (FAILED(VariantChangeType(&number, this, 0, VT_I4))) return std::nullopt;
        return number.lVal;
    }
};
static_assert(sizeof(CVariant) == sizeof(VARIANT), "arrays of it are passed as arguments");
