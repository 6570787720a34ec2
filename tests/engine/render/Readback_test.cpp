/*
 * Checks that a picture requested from the render device arrives through its callback after the
 * set number of frames, showing the target as it was at the request. Brush marks drawn before and
 * after a request tell which moment was captured. Deliveries keep request order even when a later
 * one is ready sooner, fails, or is finished first by the backend. Pictures are 40 x 40 cells of
 * two bytes, and the tests look at the second byte of a cell for the mark.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/CpuRenderBackend.hpp"
#include "engine/render/RenderDevice.hpp"
#include "tests/engine/render/RenderTestKit.hpp"

namespace {

using engine::ReadbackResult;
using engine::RenderDevice;
using engine::TextureFormat;
using rendertest::Field;

// What one callback was handed, kept past the callback.
struct Delivery {
    int request = 0;
    // The world's frame count when the callback ran, while requestFrame is what the result itself
    // reports; their difference is the wait.
    std::uint64_t frame = 0;
    std::uint64_t requestFrame = 0;
    bool hasError = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

struct ReadbackTest : ::testing::Test {
    testkit::TestWorld t;
    // Members are built in the order declared, so the world has to stay above the field and the
    // device, which are both made from it.
    Field field{t.world};
    RenderDevice& device = RenderDevice::Of(t.world);
    std::vector<Delivery> deliveries;

    void Request(int id, int mip = 0) {
        device.RequestReadback(*field.target, mip, TextureFormat::RG8, [this, id](const ReadbackResult& r) {
            deliveries.push_back({id, t.world.time().frameCount, r.requestFrame, r.hasError, r.width, r.height,
                                  std::vector<std::uint8_t>(r.data.begin(), r.data.end())});
        });
    }
    // Digs cell (x, 0) fully.
    void Dig(int x) { field.brush->Draw({static_cast<float>(x) + 0.5f, 0.0f, 0.5f}, 0.5f, 1.0f); }
    // Uses at(), so asking about a delivery without bytes, such as a failed one, throws instead of
    // reading past the end.
    static bool Dug(const Delivery& d, int x) { return d.bytes.at(rendertest::ByteOf(40, x, 0, 1)) == 255; }
};

// Asks for a readback in its OnFrame on one chosen frame, digging a cell just before and another just
// after, and notes the first OnFrame that finds the picture there.
struct Requester : engine::Component {
    // Must be set before the object is spawned, because OnFrame draws through it on the chosen
    // frame.
    Field* field = nullptr;
    std::uint64_t requestAt = 0;
    std::uint64_t deliveredDuring = 0;
    std::uint64_t seenInOnFrame = 0;
    std::vector<std::uint8_t> bytes;
    void OnFrame() override {
        const std::uint64_t frame = world().time().frameCount;
        // Stands before the early return below so that it runs on every frame, not just the
        // requesting one. Zero means not seen yet.
        if (!bytes.empty() && seenInOnFrame == 0) seenInOnFrame = frame;
        if (frame != requestAt) return;
        field->brush->Draw({3.5f, 0.0f, 2.5f}, 0.5f, 1.0f);
        RenderDevice::Of(world()).RequestReadback(*field->target, 0, TextureFormat::RG8, [this](const ReadbackResult& r) {
            deliveredDuring = world().time().frameCount;
            bytes.assign(r.data.begin(), r.data.end());
        });
        field->brush->Draw({4.5f, 0.0f, 2.5f}, 0.5f, 1.0f);
    }
};

TEST(ReadbackFramesTest, ArrivesExactlyTheSetNumberOfFramesLaterWithThePictureAsRequested) {
    for (int frames : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        testkit::TestWorld t;
        Field field(t.world);
        RenderDevice::Of(t.world).SetReadbackFrames(frames);
        engine::SceneObject& o = t.world.CreateObject("Requester");
        auto& requester = o.AddComponent<Requester>();
        requester.field = &field;
        requester.requestAt = 3;
        t.world.Spawn(o);
        // With a request in frame 3 and a wait of 2, these are frames 1 to 4 and delivery is due
        // in frame 5, so the buffer must still be empty.
        t.Frames(static_cast<std::uint64_t>(3 + frames - 1));
        EXPECT_TRUE(requester.bytes.empty()) << "not before its frame";
        t.Frames(1);
        EXPECT_EQ(requester.deliveredDuring, static_cast<std::uint64_t>(3 + frames));
        EXPECT_EQ(requester.seenInOnFrame, requester.deliveredDuring) << "delivered before that frame's OnFrame";
        // 40 * 40 cells of two bytes.
        ASSERT_EQ(requester.bytes.size(), 3200u);
        // Cell (3, 2) starts at (2 * 40 + 3) * 2 = 166, and its second byte is 167.
        EXPECT_EQ(requester.bytes[167], 255) << "the mark made before the request";
        EXPECT_EQ(requester.bytes[rendertest::ByteOf(40, 4, 2, 1)], 0) << "not the one made after it";
    }
}

// No wait is set here, so the default of two frames applies. Requests are made one frame apart,
// each after digging one more cell, so picture i should show cells 0 to i and nothing beyond.
TEST_F(ReadbackTest, SeveralInFlightArriveInRequestOrderEachWithItsOwnPicture) {
    const std::uint64_t start = t.world.time().frameCount;
    for (int i = 0; i < 3; ++i) {
        Dig(i);
        Request(i);
        t.Frames(1);
    }
    EXPECT_EQ(device.pendingReadbacks(), 1u) << "the first two have arrived";
    t.Frames(2);
    ASSERT_EQ(deliveries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "request " << i);
        const Delivery& d = deliveries[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.request, i);
        EXPECT_EQ(d.requestFrame, start + static_cast<std::uint64_t>(i));
        EXPECT_EQ(d.frame, d.requestFrame + 2);
        EXPECT_EQ(d.width, 40);
        EXPECT_EQ(d.height, 40);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Dug(d, x), x <= i) << "cell " << x;
    }
}

// The second request is due after one frame but stays behind the first, which is due after three.
// Both are then delivered in the third frame.
TEST_F(ReadbackTest, ALaterRequestWithAShorterWaitStillComesSecond) {
    device.SetReadbackFrames(3);
    Request(0);
    device.SetReadbackFrames(1);
    Request(1);
    t.Frames(2);
    EXPECT_TRUE(deliveries.empty());
    t.Frames(1);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].request, 0);
    EXPECT_EQ(deliveries[1].request, 1);
    EXPECT_EQ(deliveries[0].frame, deliveries[1].frame);
}

TEST_F(ReadbackTest, ACallbackMayAskForTheNextReadback) {
    std::vector<std::uint64_t> frames;
    // The function captures itself by reference so that it can pass itself on, which needs a named
    // std::function that outlives the last delivery. It stops asking after four results.
    std::function<void(const ReadbackResult&)> again = [&](const ReadbackResult& r) {
        frames.push_back(r.requestFrame);
        if (frames.size() < 4) device.RequestReadback(*field.target, 0, TextureFormat::RG8, again);
    };
    const std::uint64_t start = t.world.time().frameCount;
    device.RequestReadback(*field.target, 0, TextureFormat::RG8, again);
    t.Frames(10);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{start, start + 2, start + 4, start + 6}));
    EXPECT_EQ(device.pendingReadbacks(), 0u);
}

// The failed request keeps its place between two good ones, so code that matches results to
// requests by order stays in step. Its callback still runs, with hasError set and no bytes.
TEST_F(ReadbackTest, AnImpossibleRequestComesBackInTurnWithAnError) {
    Dig(0);
    Request(0);
    Request(1, /*mip=*/1);
    Request(2);
    t.Frames(2);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_FALSE(deliveries[0].hasError);
    EXPECT_TRUE(deliveries[1].hasError);
    EXPECT_TRUE(deliveries[1].bytes.empty());
    EXPECT_EQ(deliveries[1].request, 1);
    EXPECT_FALSE(deliveries[2].hasError);
    EXPECT_TRUE(Dug(deliveries[2], 0));
    EXPECT_EQ(rendertest::ErrorsMentioning("mip 1"), 1);
}

TEST(ReadbackResultTest, AtReadsTheLayoutAndAnswersZeroOutside) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 3 x 2 pixels
    ReadbackResult r;
    r.width = 3;
    r.height = 2;
    r.data = bytes;
    EXPECT_EQ(r.At(0, 0, 0), 1);
    EXPECT_EQ(r.At(2, 0, 1), 6);
    // Pixel (1, 1) starts at byte (1 * 3 + 1) * 2 = 8, which holds 9.
    EXPECT_EQ(r.At(1, 1, 0), 9);
    // Column 3 is past the row's end. Without a range check the same sum would give byte 6, the
    // first pixel of the next row, and return 7.
    EXPECT_EQ(r.At(3, 0, 0), 0);
    EXPECT_EQ(r.At(0, 2, 0), 0);
    EXPECT_EQ(r.At(0, 0, 2), 0);
}

// The CPU backend whose readbacks stay unfinished until the test lets them go, as a GPU's may.
class GatedBackend : public engine::CpuRenderBackend {
public:
    std::set<std::uint64_t> done;
    std::vector<std::uint64_t> started;
    engine::ReadbackTicket StartReadback(const engine::RenderTexture& target, std::vector<std::uint8_t>& into) override {
        // The base class still does the real copy; just the answer to whether it is finished is
        // held back, through the ids recorded here.
        engine::ReadbackTicket ticket = CpuRenderBackend::StartReadback(target, into);
        started.push_back(ticket.id);
        return ticket;
    }
    bool IsReadbackDone(engine::ReadbackTicket ticket) override { return done.count(ticket.id) != 0; }
};

TEST(ReadbackBackendTest, DeliveryWaitsForTheBackendAndKeepsRequestOrder) {
    testkit::TestWorld t;
    auto owned = std::make_unique<GatedBackend>();
    // Taken before the pointer is moved into the device. Moving hands over ownership and leaves
    // the object where it is, so the reference stays valid.
    GatedBackend& backend = *owned;
    RenderDevice& device = RenderDevice::Install(t.world, std::move(owned));
    Field field(t.world);
    std::vector<int> order;
    for (int i = 0; i < 2; ++i)
        device.RequestReadback(*field.target, 0, TextureFormat::RG8,
                               [&order, i](const ReadbackResult&) { order.push_back(i); });
    ASSERT_EQ(backend.started.size(), 2u);

    backend.done.insert(backend.started[1]);
    // Four frames are more than the default wait of two, so the unfinished first readback is what
    // holds both back.
    t.Frames(4);
    EXPECT_TRUE(order.empty()) << "the second is done but the first is not";
    backend.done.insert(backend.started[0]);
    t.Frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));

    // Installing again returns the device already in place, keeps its first backend and logs one
    // error.
    EXPECT_EQ(&RenderDevice::Install(t.world, std::make_unique<engine::CpuRenderBackend>()), &device);
    EXPECT_EQ(&device.backend(), &backend) << "a second install is refused";
    EXPECT_EQ(rendertest::ErrorsMentioning("installed before"), 1);
}

}  // namespace
