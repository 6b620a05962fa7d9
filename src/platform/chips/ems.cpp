#include "platform/chips/ems.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/board/machine.h"
#include "platform/board/memory.h"

namespace platform::ems {
namespace {

constexpr uint8_t Ok = 0x00;
constexpr uint8_t BadHandle = 0x83;
constexpr uint8_t NoHandles = 0x85;
constexpr uint8_t MoreThanTotal = 0x87;
constexpr uint8_t MoreThanFree = 0x88;
constexpr uint8_t ZeroPages = 0x89;
constexpr uint8_t BadLogicalPage = 0x8A;
constexpr uint8_t BadPhysicalPage = 0x8B;
constexpr int MaxHandles = 255;

using Page = std::array<uint8_t, PageBytes>;

struct Handle {
    bool open = false;
    std::vector<uint16_t> pages;  // indices into Store
};

EmsConfig Cfg;
std::vector<std::unique_ptr<Page>> Store;  // allocated when first handed out
std::vector<bool> PageUsed;
std::array<Handle, MaxHandles> Handles;  // handle 0 is the system's and stays closed
struct Mapping {
    int page = -1;  // Store index shown in this physical page
};
std::array<Mapping, PhysicalPages> Frame;

uint32_t FrameLinear(int physical) {
    return mem::Linear(Cfg.frameSegment, 0) + uint32_t(physical) * PageBytes;
}

// The frame is the one copy while a page is mapped; it goes back to the page's store
// when another page takes its place.
void WriteBack(int physical) {
    int p = Frame[physical].page;
    if (p >= 0)
        mem::CopyOut(Cfg.frameSegment, uint16_t(physical * PageBytes), Store[p]->data(), PageBytes);
}

uint16_t FreePages() {
    uint16_t n = 0;
    for (bool used : PageUsed) n = uint16_t(n + !used);
    return n;
}

bool Working() { return Cfg.installed && Cfg.status == Ok; }

}  // namespace

void Boot(const MachineConfig& config) {
    Cfg = config.ems;
    Store.clear();
    Store.resize(Cfg.totalPages);
    PageUsed.assign(Cfg.totalPages, false);
    Handles.fill(Handle{});
    Frame.fill(Mapping{});
    if (!Cfg.installed) return;
    // Nothing mapped yet: the frame reads as open bus. A ROM placed there by the
    // machine's config stays what it is.
    uint32_t base = FrameLinear(0);
    for (uint32_t i = 0; i < uint32_t(PhysicalPages) * PageBytes; ++i)
        if (!mem::IsRom(base + i)) mem::Poke(base + i, 0xFF);
}

bool DeviceInstalled() { return Cfg.installed; }

// INT 67h, 40h: get status
uint8_t GetStatus() { return Cfg.installed ? Cfg.status : 0x80; }

// INT 67h, 41h: get page frame segment
uint8_t GetPageFrame(uint16_t* segment) {
    if (!Working()) return GetStatus();
    *segment = Cfg.frameSegment;
    return Ok;
}

// INT 67h, 42h: get unallocated and total page counts
uint8_t GetPageCounts(uint16_t* unallocated, uint16_t* total) {
    if (!Working()) return GetStatus();
    *unallocated = FreePages();
    *total = Cfg.totalPages;
    return Ok;
}

// INT 67h, 43h: allocate pages
uint8_t AllocatePages(uint16_t pages, uint16_t* handle) {
    if (!Working()) return GetStatus();
    if (Cfg.allocateError) return Cfg.allocateError;
    if (pages == 0) return ZeroPages;
    if (pages > Cfg.totalPages) return MoreThanTotal;
    if (pages > FreePages()) return MoreThanFree;
    int h = 1;
    while (h < MaxHandles && Handles[h].open) ++h;
    if (h == MaxHandles) return NoHandles;
    Handle& hd = Handles[h];
    hd.open = true;
    hd.pages.clear();
    for (uint16_t p = 0; p < Cfg.totalPages && hd.pages.size() < pages; ++p) {
        if (PageUsed[p]) continue;
        PageUsed[p] = true;
        if (!Store[p]) Store[p] = std::make_unique<Page>();
        Store[p]->fill(0);
        hd.pages.push_back(p);
    }
    *handle = uint16_t(h);
    return Ok;
}

// INT 67h, 44h: map a logical page of a handle into a physical page of the frame
uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle) {
    if (!Working()) return GetStatus();
    if (handle == 0 || handle >= MaxHandles || !Handles[handle].open) return BadHandle;
    if (physical >= PhysicalPages) return BadPhysicalPage;
    const Handle& hd = Handles[handle];
    if (logical == 0xFFFF) {  // unmap
        WriteBack(physical);
        Frame[physical].page = -1;
        return Ok;
    }
    if (logical >= hd.pages.size()) return BadLogicalPage;
    int p = hd.pages[logical];
    if (Frame[physical].page == p) return Ok;
    WriteBack(physical);
    // A page shows in one physical page at a time here.
    for (int other = 0; other < PhysicalPages; ++other)
        if (Frame[other].page == p) {
            WriteBack(other);
            Frame[other].page = -1;
        }
    mem::CopyIn(Cfg.frameSegment, uint16_t(physical * PageBytes), Store[p]->data(), PageBytes);
    Frame[physical].page = p;
    return Ok;
}

// INT 67h, 45h: release a handle and its pages
uint8_t ReleasePages(uint16_t handle) {
    if (!Working()) return GetStatus();
    if (handle == 0 || handle >= MaxHandles || !Handles[handle].open) return BadHandle;
    Handle& hd = Handles[handle];
    for (uint16_t p : hd.pages) {
        for (Mapping& m : Frame)
            if (m.page == p) m.page = -1;  // the frame keeps its bytes, as real memory would
        PageUsed[p] = false;
    }
    hd = Handle{};
    return Ok;
}

// INT 67h, 46h: get version
uint8_t GetVersion(uint8_t* version) {
    if (!Working()) return GetStatus();
    *version = Cfg.version;
    return Ok;
}

// INT 67h, 4Bh: get the number of open handles
uint8_t GetHandleCount(uint16_t* handles) {
    if (!Working()) return GetStatus();
    uint16_t n = 0;
    for (const Handle& h : Handles) n = uint16_t(n + h.open);
    *handles = n;
    return Ok;
}

}  // namespace platform::ems
