// Choosing a back end, and its surfaces.
#include <gmock/gmock.h>

#include "fixture.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Dispatch, FindsKelmWithoutAnySettingAndReleasesOnlyWhatIsNamed) {
    ASSERT_EQ(createPP(), HWPP_KELM);
    EXPECT_EQ(createPP(), HWPP_KELM);
    for (const uint32_t other : {0, 2, 3, 4, 7}) EXPECT_EQ(destroyPP(other), 1U);
    EXPECT_THAT(host::hardwareBlockSizes(), ElementsAre(14'082'560));

    EXPECT_EQ(destroyPP(HWPP_KELM), 1U);
    EXPECT_THAT(host::hardwareBlockSizes(), IsEmpty());
    EXPECT_EQ(host::vendorCallCount("ion_unmap"), 1U);
    EXPECT_NE(WyHwPostProcess, nullptr);
}

TEST(Dispatch, PassesOverABackEndThatFailsAndKeepsNothingOfIt) {
    const struct {
        BackEnd first;
        const char* failing;
        const char* line;
        bool isFatal = true;
    } rows[] = {
        {kKelm, "ion_client_create", "createPP : ION memory allocation failed"},
        {kKelm, "ion_alloc", "createPP : ION memory allocation failed"},
        {kKelm, "ion_map", "createPP : ion_map failed"},
        {kKelm, "zelmar_mbt_create_exclusive", "int createPP_KELM()::zelmar_mbt_create_exclusive() fail"},
        {kQcom, "gsl_library_open", "LINK_gsl_library_open is faild : -1", false},
        {kZelmar4, "createIONMem", "wy_ion_client = "},
        {kZelmar4, "open", "::QMIX2_DEV_NAME open error"},
        {kZelmar4, "VIDIOC_QUERYCAP", "VIDIOC_QUERYCAP failed"},
        {kZelmar4, "V4L2_CAP_STREAMING", "has no streaming support"},
        {kZelmar4, "V4L2_CAP_VIDEO_OUTPUT", "is no video output"},
        {kZelmar4, "VIDIOC_G_FMT", "Error in video VIDIOC_G_FMT"},
        {kZelmar4, "VIDIOC_G_CTRL", "QMIX version is set with default", false},
        {kZelmar4, "VIDIOC_S_CTRL", "QMIX version is set with multibuffer", false},
        {kZelmar3, "ion_map", "createPP : ion_map failed"},
        {kZelmar3, "zelmar_qmix_create_exclusive", "int createPP_Zelmar3()::zelmar_mbt_create_exclusive() fail"},
    };
    for (const auto& [first, failing, line, isFatal] : rows) {
        SCOPED_TRACE(::testing::Message() << first << ' ' << failing);
        std::vector<host::VendorSet> sets;
        for (const BackEnd& backEnd : kBackEnds) {
            if (backEnd.number >= first.number) sets.push_back(backEnd.set);
        }
        host::chooseVendorSets(sets);
        const size_t descriptors = openDescriptorCount();
        const LogCapture log;

        host::failVendorCall(failing);
        const uint32_t chosen = createPP();
        const uint32_t next = first.number == HWPP_ZELMAR3 ? 0 : first.number + 1;
        EXPECT_EQ(chosen, isFatal ? next : uint32_t{first.number});
        EXPECT_TRUE(log.contains(line));
        destroyPP(chosen);
        EXPECT_THAT(host::hardwareBlockSizes(), IsEmpty());
        EXPECT_EQ(openDescriptorCount(), descriptors);

        // The failure leaves nothing behind that would spoil another attempt.
        EXPECT_FALSE(Hardware(first).convert({{64, 48}, {32, 24}}).empty());
    }
}

TEST(Dispatch, OnlyQcomHasMoreThanFourSurfaces) {
    for (const BackEnd& backEnd : kBackEnds) {
        SCOPED_TRACE(backEnd);
        const Hardware hardware(backEnd);
        HwPPHandle others[] = {wyHWCreateSurface(), wyHWCreateSurface(), wyHWCreateSurface()};
        EXPECT_EQ(wyHWDestorySurface(wyHWCreateSurface()), backEnd.number == HWPP_QCOM);

        EXPECT_EQ(wyHWDestorySurface(others[1]), 1);
        others[1] = wyHWCreateSurface();
        for (HwPPHandle surface : others) EXPECT_EQ(wyHWDestorySurface(surface), 1);
    }
}

}  // namespace
}  // namespace nuvorel::test
