#pragma once
// Owners for COM interface pointers, system strings (BSTR), VARIANTs and a thread's COM apartment,
// named by the scheme of app/handles.h, and the conversion of the program's 8-bit texts to the
// UTF-16 that COM interfaces take.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <string>
#include <utility>

// Holds one reference to a COM interface and releases it when it goes out of scope.
template <typename Interface>
class com_ptr {
public:
    com_ptr() = default;
    com_ptr(const com_ptr&) = delete;
    com_ptr& operator=(const com_ptr&) = delete;
    com_ptr(com_ptr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    com_ptr& operator=(com_ptr&& other) noexcept {
        if (this != &other) {
            reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    ~com_ptr() { reset(); }

    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    void reset() {
        if (Interface* old = std::exchange(m_pointer, nullptr)) old->Release();
    }
    // For out-parameters: releases the current interface and returns where the new one goes.
    Interface** put() {
        reset();
        return &m_pointer;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    Interface* m_pointer = nullptr;
};

// A system string, freed with SysFreeString.
class unique_bstr {
public:
    unique_bstr() = default;
    explicit unique_bstr(BSTR value) : m_value(value) {}
    unique_bstr(const unique_bstr&) = delete;
    unique_bstr& operator=(const unique_bstr&) = delete;
    unique_bstr(unique_bstr&& other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    unique_bstr& operator=(unique_bstr&& other) noexcept {
        if (this != &other) {
            ::SysFreeString(m_value);
            m_value = std::exchange(other.m_value, nullptr);
        }
        return *this;
    }
    ~unique_bstr() { ::SysFreeString(m_value); }

    BSTR get() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    BSTR release() { return std::exchange(m_value, nullptr); }

private:
    BSTR m_value = nullptr;
};

// A VARIANT cleared (and any string in it freed) when it goes out of scope.
class unique_variant {
public:
    unique_variant() { ::VariantInit(&m_value); }
    explicit unique_variant(LONG number) : unique_variant() {
        V_VT(&m_value) = VT_I4;
        V_I4(&m_value) = number;
    }
    explicit unique_variant(unique_bstr text) : unique_variant() {
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = text.release();
    }
    unique_variant(const unique_variant&) = delete;
    unique_variant& operator=(const unique_variant&) = delete;
    ~unique_variant() { ::VariantClear(&m_value); }
    VARIANT* get() { return &m_value; }
    // For the COM methods that take a VARIANT by value: a shallow copy the method only reads.
    const VARIANT& value() const { return m_value; }

private:
    VARIANT m_value;
};

// Asks an object for another of its interfaces; empty when it has none.
template <typename Interface>
com_ptr<Interface> QueryInterfaceOf(IUnknown* object, REFIID id) {
    com_ptr<Interface> result;
    if (object) object->QueryInterface(id, result.put_void());
    return result;
}

// Initialises COM (single-threaded apartment) on the calling thread for the lifetime of the
// object and uninitialises it again, but only when the initialisation succeeded.
class ComApartmentGuard {
public:
    ComApartmentGuard() : m_result(::CoInitialize(nullptr)) {}
    ComApartmentGuard(const ComApartmentGuard&) = delete;
    ComApartmentGuard& operator=(const ComApartmentGuard&) = delete;
    ~ComApartmentGuard() {
        if (SUCCEEDED(m_result)) ::CoUninitialize();
    }
    bool Succeeded() const { return SUCCEEDED(m_result); }
    // A thread already in the multithreaded apartment keeps it, and COM is usable there too.
    bool Usable() const { return Succeeded() || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// The program's 8-bit text (its ANSI code page, UTF-8 under the manifest) as UTF-16.
std::wstring WideFromAnsi(const std::string& text);
// The same text as a system string; empty (null) only when the allocation failed.
unique_bstr BstrFromAnsi(const std::string& text);
