// Frames of the primary display through DXGI desktop duplication (Direct3D 11).
#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>

#include "velarin/ui/monitor/frame_counter.hpp"

namespace velarin::ui {
namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { reset(); }
    T** out() {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* take() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

class DxgiFrameSource final : public FrameSource {
public:
    ~DxgiFrameSource() override { close(); }

    bool open() override {
        close();
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
        ComRef<ID3D11Device> device;
        if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 2, D3D11_SDK_VERSION,
                                     device.out(), nullptr, nullptr)))
            return false;
        ComRef<IUnknown> unknown;
        ComRef<IDXGIDevice> dxgi_device;
        ComRef<IDXGIAdapter> adapter;
        if (FAILED(device->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(unknown.out())))) return false;
        if (FAILED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(dxgi_device.out()))))
            return false;
        if (FAILED(dxgi_device->GetAdapter(adapter.out()))) return false;

        // The primary display is the output whose desktop starts at (0, 0).
        ComRef<IDXGIOutput> primary;
        for (UINT i = 0;; ++i) {
            ComRef<IDXGIOutput> output;
            if (FAILED(adapter->EnumOutputs(i, output.out()))) return false;  // end reached: DXGI_ERROR_UNSUPPORTED
            DXGI_OUTPUT_DESC description{};
            if (FAILED(output->GetDesc(&description))) continue;
            if (description.DesktopCoordinates.left == 0 && description.DesktopCoordinates.top == 0) {
                *primary.out() = output.take();
                break;
            }
        }
        ComRef<IDXGIOutput1> output1;
        if (FAILED(primary->QueryInterface(__uuidof(IDXGIOutput1), reinterpret_cast<void**>(output1.out()))))
            return false;
        return SUCCEEDED(output1->DuplicateOutput(unknown.get(), duplication_.out()));
    }

    Acquire acquire_next_frame(std::chrono::milliseconds timeout) override {
        if (!duplication_) return {};
        DXGI_OUTDUPL_FRAME_INFO info{};
        ComRef<IDXGIResource> resource;  // not read: released at once
        const HRESULT hr = duplication_->AcquireNextFrame(static_cast<UINT>(timeout.count()), &info, resource.out());
        if (hr == DXGI_ERROR_ACCESS_LOST) return {Acquired::AccessLost, 0};
        if (FAILED(hr)) return {};
        return {Acquired::Frame, info.AccumulatedFrames};
    }

    bool release_frame() override { return duplication_ && SUCCEEDED(duplication_->ReleaseFrame()); }

    void close() override { duplication_.reset(); }

private:
    ComRef<IDXGIOutputDuplication> duplication_;
};

}  // namespace

std::unique_ptr<FrameSource> platform_frame_source() { return std::make_unique<DxgiFrameSource>(); }

}  // namespace velarin::ui
