/*
 * Checks how components are created, counted and destroyed through the module's entry table. The
 * first tests fill a table with small components of their own, some of which fail on purpose, and
 * call it directly; the fixture then checks that no object and no host reference is left. The
 * BuiltDll tests load the real module and go through its export, which adds what happens on
 * loading and unloading: the trace sink, the temporary folder and the language files.
 */
#include "foundation/module_entry.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "foundation/frame_unknown.h"
#include "foundation/text.h"
#include "foundation/trace.h"
#include "support/linux_program.h"
#include "support/loaded_module.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

using namespace FRAMEWORKSDK;
using namespace testing;

// Outside the unnamed namespace, as a host's interfaces are.
struct IProbe : IUnknown {
    // Runs the body inside an operation of the component, so a test can release or throw in the
    // middle of a call.
    virtual HRESULT __stdcall Run(const std::function<void()>& body) = 0;
};

namespace {

constexpr GUID kProbe = {1};
constexpr GUID kUnmakable = {2};
constexpr GUID kUnknown = {3};
constexpr GUID kSilent = {4};
constexpr GUID kHalfMade = {5};

class Probe : public CFrameComponent<IProbe> {
public:
    Probe(IUnknown* outer, IWHostContext* context) : CFrameComponent(L"Probe", outer, context) {}
    // Takes and drops a reference while being destroyed. The count falls to 0 a second time, and
    // that must not delete the object again.
    ~Probe() override {
        NonDelegatingAddRef();
        NonDelegatingRelease();
    }

    HRESULT __stdcall NonDelegatingQueryInterface(REFIID iid, void** out) override {
        if (iid == kProbe) return GetInterface(static_cast<IProbe*>(this), out);
        return CFrameUnknown::NonDelegatingQueryInterface(iid, out);
    }
    HRESULT __stdcall Run(const std::function<void()>& body) override { return RunOperation(body); }
};

// Fails in its constructor, after its base has been built. Creation must turn the exception into
// E_OUTOFMEMORY and leave no live object counted.
struct Unmakable : CFrameUnknown {
    Unmakable(IUnknown* outer, IWHostContext* context) : CFrameUnknown(L"Unmakable", outer, context) {
        throw std::bad_alloc();
    }
};

// Reports success but returns no object; the caller must go by the pointer and answer
// E_OUTOFMEMORY.
INonDelegatingUnknown* __stdcall CreateNothing(IUnknown* /*outer*/, IWHostContext* /*context*/,
                                               HRESULT* result) {
    *result = S_OK;
    return nullptr;
}

// Returns an object together with a failure. The failure is passed on, and the object has to be
// released or it would stay alive.
INonDelegatingUnknown* __stdcall CreateHalfMade(IUnknown* outer, IWHostContext* context, HRESULT* result) {
    *result = E_ABORT;
    return new Probe(outer, context);
}

// The first row has neither class id nor factory, and a search for any of the others has to get
// past it.
constexpr ComponentClassEntry kRows[] = {
    {L"Blank", nullptr, 0, nullptr},
    {L"Probe", &kProbe, 0, CreateComponent<Probe>},
    {L"Unmakable", &kUnmakable, 0, CreateComponent<Unmakable>},
    {L"Silent", &kSilent, 0, CreateNothing},
    {L"Half made", &kHalfMade, 0, CreateHalfMade},
};

class ModuleEntry : public Test {
protected:
    ModuleEntry() { FillModuleEntryTable(&entry, kRows); }
    // Runs after each test of the fixture, so an object or host reference left behind fails the
    // test that left it.
    ~ModuleEntry() override {
        EXPECT_FALSE(entry.HasLiveObjects());
        EXPECT_EQ(host.OutstandingReferences(), 0);
    }

    // The caller owns the one reference returned and must release it.
    IProbe* NewProbe() {
        void* out = nullptr;
        EXPECT_EQ(entry.ModuleCreateInstance(&kProbe, &kProbe, nullptr, &host, &out), S_OK);
        return static_cast<IProbe*>(out);
    }

    TestHost host;
    // The size is set before the constructor body fills the table, as a host has to do for the
    // exported function.
    ModuleEntryTable entry{.size = sizeof(entry)};
};

TEST_F(ModuleEntry, FailedCreationSaysWhyAndLeavesNothing) {
    const struct {
        const GUID *classId, *iid;
        IWHostContext* context;
        HRESULT result;
    } cases[] = {
        {&kUnknown, &kProbe, &host, E_FAIL},        {&kProbe, &kProbe, nullptr, E_FAIL},
        {&kProbe, &kUnknown, &host, E_NOINTERFACE}, {&kUnmakable, &kProbe, &host, E_OUTOFMEMORY},
        {nullptr, &kProbe, &host, E_POINTER},       {&kSilent, &kProbe, &host, E_OUTOFMEMORY},
        {&kHalfMade, &kProbe, &host, E_ABORT},
    };
    for (const auto& c : cases) {
        // Starts as a pointer that is not null, so the check below proves that a failed creation
        // clears it.
        void* out = this;
        EXPECT_EQ(entry.ModuleCreateInstance(c.classId, c.iid, nullptr, c.context, &out), c.result);
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(entry.HasLiveObjects());
    }
    EXPECT_EQ(entry.ModuleCreateInstance(&kProbe, &kProbe, nullptr, &host, nullptr), E_POINTER);
}

TEST_F(ModuleEntry, AggregatedComponentCountsOnItsOuterObject) {
    StandIn<IUnknown> outer;
    void* out = nullptr;
    ASSERT_EQ(entry.ModuleCreateInstance(&kProbe, &IID_IUnknown, &outer, &host, &out), S_OK);
    auto* inner = static_cast<INonDelegatingUnknown*>(out);
    ASSERT_EQ(inner->NonDelegatingQueryInterface(kProbe, &out), S_OK);
    auto* probe = static_cast<IProbe*>(out);
    EXPECT_EQ(probe->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, &outer);
    // One reference for the probe pointer and one for the identity just asked for. The inner
    // object's own count is separate, so its single release below destroys it.
    EXPECT_EQ(outer.References(), 2);
    EXPECT_EQ(probe->Release(), 1u);
    EXPECT_EQ(inner->NonDelegatingRelease(), 0u);
}

TEST_F(ModuleEntry, LastReleaseInsideACallWaitsForItsEndEvenWhenItThrows) {
    IProbe* probe = NewProbe();
    const auto releaseAndThrow = [&] {
        // Reports 0 although the object still stands, because Run is using it. It goes when Run
        // ends, even by an exception, and the fixture's destructor confirms that.
        EXPECT_EQ(probe->Release(), 0u);
        EXPECT_TRUE(entry.HasLiveObjects());
        throw 1;
    };
    EXPECT_EQ(probe->Run(releaseAndThrow), E_FAIL);
    // The same protection for operations that return a value: the exception is swallowed and the
    // fallback 7 is the answer.
    EXPECT_EQ(RunOperationOr(7, []() -> int { throw 1; }), 7);
}

TEST_F(ModuleEntry, TraceIsOptionalAndAskedForUntilHeld) {
    // The four probes meet a host without tracing, a provider that fails, and then one that works,
    // twice.
    host.offersTrace = false;
    NewProbe()->Release();
    host.offersTrace = host.traceProvider.fails = true;
    NewProbe()->Release();
    // No sink is held yet, so this line is dropped, not kept for later.
    Trace(L"lost\n");
    EXPECT_EQ(host.traceProvider.References(), 0);

    host.traceProvider.fails = false;
    NewProbe()->Release();
    NewProbe()->Release();
    Trace(L"%s %d\n", L"kept", 1);
    // One request failed and one succeeded. The last probe asked for nothing, as the sink was
    // already held.
    EXPECT_THAT(host.traceProvider.requests, SizeIs(2));
    EXPECT_THAT(host.trace.lines, ElementsAre(L"kept 1\n"));
}

TEST(BuiltDll, AnswersThroughItsExportAndGivesTheSinkBackAsItUnloads) {
    TestHost host;
    LoadedModule module;
    const auto vqDll = FindExport<VQDllFunction>(module.Handle(), "VQDll");
    // One byte short of the real size: the table must be refused and, as checked below, left
    // unfilled.
    ModuleEntryTable wrongSize{.size = sizeof(wrongSize) - 1};
    EXPECT_EQ(vqDll(nullptr), E_POINTER);
    EXPECT_EQ(vqDll(&wrongSize), E_FAIL);
    EXPECT_EQ(wrongSize.GetModuleVersion, nullptr);

    // Filled with 9 so that the expected 0 must have been written.
    uint32_t values[3] = {9, 9, 9};
    EXPECT_EQ(module.Entry().GetModuleVersion(nullptr, nullptr, nullptr), S_OK);
    module.Entry().GetModuleVersion(&values[0], &values[1], &values[2]);
    EXPECT_THAT(values, ElementsAre(0x01000001, 1, 0));
    const ComponentClassEntry* rows = nullptr;
    uint32_t count = 0;
    // Either output may be null, so rows and count can be asked for separately.
    module.Entry().GetComponentTable(&rows, nullptr);
    module.Entry().GetComponentTable(nullptr, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(rows[0].name + GuidToText(*rows[0].classId), L"ZELO{DEEB95A4-4E68-4968-9CFE-90C3FCE6FAF4}");
    EXPECT_EQ(rows[1].name + GuidToText(*rows[1].classId),
              L"VQScreenPaint{7B4CAE0A-AA51-47A1-B472-A212AAC9F1D6}");

    // The component lives only until the end of this statement. The module keeps its one reference
    // to the trace sink beyond that, until it is unloaded.
    EXPECT_TRUE(module.Create<IUnknown>(CLSID_MultiWhiteBoard, IID_IUnknown, host).Get());
    EXPECT_THAT(host.traceProvider.requests, ElementsAre(FieldsAre(L"ZELO", 3, 2)));
    EXPECT_EQ(host.trace.References(), 1);
    module.Unload();
    EXPECT_EQ(host.trace.References(), 0);
}

TEST(BuiltDll, UnloadingClearsOldEntriesOutOfItsTemporaryFolder) {
    const TempFolder temp;
    const std::wstring folder = temp.Path(L"~zelo.tmp\\");
    for (const wchar_t* name :
         {L"old.bmp", L"old group\\1.png", L"hidden\\1.png", L"new.bmp", L"new group\\1.png"})
        temp.Write(L"~zelo.tmp\\" + std::wstring(name), "x");
    // The folder is made as old as the others below, so being hidden is the one thing that spares
    // it.
    SetFileAttributesW((folder + L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // Wine takes a creation time from the file's times on the disk, which only the machine can set.
    for (const wchar_t* name : {L"old.bmp", L"old group", L"hidden"})
        RunLinuxProgram({"touch", "-d", "40 days ago", LinuxPath(folder + name)});
    // Old as well, but beside the temporary folder and not in it, so it must remain.
    const std::wstring outside = temp.Write(L"old outside.bmp", "x");
    RunLinuxProgram({"touch", "-d", "40 days ago", LinuxPath(outside)});

    LoadedModule module;
    module.Unload();
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"old outside.bmp", L"~zelo.tmp\\hidden\\1.png",
                                             L"~zelo.tmp\\new group\\1.png", L"~zelo.tmp\\new.bmp"));
}

TEST(BuiltDll, LoadsAgainAndWithoutLanguages) {
    TestHost host;
    LoadedModule module;
    module.Unload();
    // Removed while the module is unloaded, so the second load finds no languages and must still
    // be able to create a component.
    std::filesystem::remove_all(module.Folder() + L"lan");
    module.Load();
    EXPECT_TRUE(module.Create<IUnknown>(CLSID_ScreenPaint, IID_IUnknown, host).Get());
}

}  // namespace
