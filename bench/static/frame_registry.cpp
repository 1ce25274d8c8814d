// In a static program the C runtime's start file registers the whole
// .eh_frame with the unwinder, and the first exception thrown then sorts
// every frame description of the program (some 18,000) before it can search
// them: several milliseconds, paid by each process that throws once (QPDF
// does on every damaged file). The link wraps the registration into these
// no-ops and keeps the sorted .eh_frame_hdr table the linker writes, which
// the unwinder finds through dl_iterate_phdr as in a dynamic program.

extern "C" {

void __wrap___register_frame_info(const void*, void*) {}

void* __wrap___deregister_frame_info(const void*) { return nullptr; }

}
