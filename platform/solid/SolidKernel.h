#pragma once
// Start, stop and bookkeeping of the solid kernel stand-in. The kernel's own
// names are global, as the older program calls them; what only this stand-in
// offers (the live-object count, the leak report) lives in platform.
struct SG_POINT {
    double x;
    double y;
    double z;
};
using SG_VECTOR = SG_POINT;

// Always succeeds; a second start while running changes nothing.
bool sgInitKernel();
// Stops the kernel. Objects still alive then are reported (see below).
void sgFreeKernel(bool reportLeaks = true);
void sgGetVersion(int& major, int& minor, int& release, int& build);
// The code of the last failed operation, 0 when none failed since the last read.
int sgGetLastError();

namespace platform {

// Kernel objects created and not yet deleted.
int SolidLiveObjects();
// Objects that were alive when sgFreeKernel last ran; -1 before the first stop.
int SolidLiveObjectsAtLastStop();
// Whether sgInitKernel ran without a later sgFreeKernel.
bool SolidKernelRunning();
// Called by sgFreeKernel with the count of objects still alive (only when
// there are any). Null (the default) writes one line to stderr; tests record
// it. A plain function: the kernel may stop during exit, after objects with
// destructors are gone.
using SolidLeakHandler = void (*)(int liveObjects);
void SetSolidLeakHandler(SolidLeakHandler handler);

// Kernel-internal: the count and the error slot.
void SolidObjectCreated();
void SolidObjectDeleted();
void SetSolidError(int code);

// Error codes of sgGetLastError.
enum SolidError {
    kSolidNoError = 0,
    kSolidBadArgument = 1,
    kSolidZeroVector = 2,
    kSolidEmptyTriangulation = 3,
    kSolidNotPlanar = 4,
};

}  // namespace platform
