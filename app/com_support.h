#pragma once
// Owners for COM interface pointers, system strings (BSTR) and a thread's COM apartment, and the
// conversion of the program's 8-bit texts to the UTF-16 that COM interfaces take.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <string>
#include <utility>

// Holds one reference to a COM interface and releases it when it goes out of scope.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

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
class UniqueBstr {
public:
    UniqueBstr() = default;
    explicit UniqueBstr(BSTR value) : m_value(value) {}
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;
    UniqueBstr(UniqueBstr&& other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    UniqueBstr& operator=(UniqueBstr&& other) noexcept {
        if (this != &other) {
            ::SysFreeString(m_value);
            m_value = std::exchange(other.m_value, nullptr);
        }
        return *this;
    }
    ~UniqueBstr() { ::SysFreeString(m_value); }

    BSTR get() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    BSTR release() { return std::exchange(m_value, nullptr); }

private:
    BSTR m_value = nullptr;
};

// A VARIANT cleared (and any string in it freed) when it goes out of scope.
class Variant {
public:
    Variant() { ::VariantInit(&m_value); }
    explicit Variant(LONG number) : Variant() {
        V_VT(&m_value) = VT_I4;
        V_I4(&m_value) = number;
    }
    explicit Variant(UniqueBstr text) : Variant() {
        V_VT(&m_value) = VT_BSTR;
        V_BSTR(&m_value) = text.release();
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&m_value); }
    VARIANT* get() { return &m_value; }

private:
    VARIANT m_value;
};

// Asks an object for another of its interfaces; empty when it has none.
template <typename Interface>
ComPtr<Interface> QueryInterfaceOf(IUnknown* object, REFIID id) {
    ComPtr<Interface> result;
    if (object) object->QueryInterface(id, result.put_void());
    return result;
}

// Initialises COM (single-threaded apartment) on the calling thread for the lifetime of the
// object and uninitialises it again, but only when the initialisation succeeded.
class ComApartment {
public:
    ComApartment() : m_result(::CoInitialize(nullptr)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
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
UniqueBstr BstrFromAnsi(const std::string& text);
