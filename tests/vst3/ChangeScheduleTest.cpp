/*
 * Feeds lists of automation points to the change schedule and checks where each one comes out.
 * RunSchedule plays the part of the audio loop: it asks for the next offset, moves there and
 * collects what the schedule hands over, until nothing is left. The table test compares that
 * collected list with the expected one, and the other tests cover missing changes and more queues
 * than the schedule holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/FixedParameterChanges.h"
#include "vst3/Vst3ChangeSchedule.h"

namespace lumeta {
namespace vst3 {

// A process call is cut at every change point: what falls due where,
// and what is left out, decides whether automation lands on the sample the
// host meant.

namespace {

struct Point {
  ParamID id;
  int32 offset;
  double value;
};

struct Applied {
  int cut;  // the offset the block was cut at
  ParamID id;
  double value;
};

// Runs the schedule as process() does: render to the next offset, then
// take what is due there.
std::vector<Applied> RunSchedule(const std::vector<Point>& points, ParamID idLimit, int frames) {
  FixedParameterChanges changes;
  for (const Point& p : points) changes.Queue(p.id)->Add(p.offset, p.value);
  Vst3ChangeSchedule schedule(&changes, idLimit, frames);
  std::vector<Applied> applied;
  int done = 0;
  while (!schedule.Empty()) {
    const int next = schedule.NextOffset();
    // The audio up to done counts as rendered, so an earlier offset could not be honoured. For
    // points at 200 and then 100, the second must come out at 200 too.
    EXPECT_GE(next, done);
    if (next > done) done = next;
    // The recorded cut is the offset the schedule reports to the callback, not done, so the table
    // checks that value as well.
    schedule.TakeDue(done, [&](ParamID id, double value, int offset) { applied.push_back({offset, id, value}); });
  }
  return applied;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(ChangeSchedule, PointsFallDueAtTheirOffsetsInBlockOrder) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    int frames;
    std::vector<Applied> expected;
  };
  const Case kCases[] = {
      {"one point", {{0, 100, 0.25}}, 512, {{100, 0, 0.25}}},
      {"two queues interleave by offset",
       {{0, 300, 0.1}, {2, 10, 0.2}, {0, 400, 0.3}, {2, 350, 0.4}},
       512,
       {{10, 2, 0.2}, {300, 0, 0.1}, {350, 2, 0.4}, {400, 0, 0.3}}},
      {"a jump is two points on adjacent samples", {{1, 63, 0.0}, {1, 64, 1.0}}, 128, {{63, 1, 0.0}, {64, 1, 1.0}}},
      {"a negative offset counts as the first sample", {{3, -20, 0.5}}, 64, {{0, 3, 0.5}}},
      {"an offset past the block falls due after its last sample", {{3, 9999, 0.5}}, 64, {{64, 3, 0.5}}},
      {"offsets going backwards are applied when read", {{0, 200, 0.1}, {0, 100, 0.2}}, 512, {{200, 0, 0.1}, {200, 0, 0.2}}},
      {"a NaN point is skipped, the next one kept", {{4, 5, kNaN}, {4, 6, 0.75}}, 64, {{6, 4, 0.75}}},
      {"ids at or above the limit are left out", {{8, 5, 0.5}, {0xFFFFFFFFu, 6, 0.5}, {7, 7, 0.5}}, 64, {{7, 7, 0.5}}},
      {"an empty block still takes its points", {{0, 0, 0.5}, {1, 3, 0.6}}, 0, {{0, 0, 0.5}, {0, 1, 0.6}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The limit of 8 admits ids 0 to 7, which is why the table's point for id 8 is dropped and the
    // one for id 7 stays.
    const std::vector<Applied> got = RunSchedule(c.points, 8, c.frames);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].cut, c.expected[i].cut) << i;
      EXPECT_EQ(got[i].id, c.expected[i].id) << i;
      // Exact comparison is intended: the values should pass through the schedule unchanged.
      EXPECT_EQ(got[i].value, c.expected[i].value) << i;
    }
  }
}

TEST(ChangeSchedule, NoChangesOrNoQueuesCutNothing) {
  Vst3ChangeSchedule none(nullptr, 8, 512);
  EXPECT_TRUE(none.Empty());
  // With nothing to apply, the next offset is the block's end, so a caller renders all 512 frames
  // in one piece.
  EXPECT_EQ(none.NextOffset(), 512);
  FixedParameterChanges empty;
  empty.Queue(0);  // a queue without points
  Vst3ChangeSchedule noPoints(&empty, 8, 512);
  EXPECT_TRUE(noPoints.Empty());
}

TEST(ChangeSchedule, QueuesBeyondTheLimitAreLeftOutNotOverrun) {
  FixedParameterChanges changes;
  const int queues = Vst3ChangeSchedule::kMaxQueues + 8;
  for (int i = 0; i < queues; ++i) changes.Queue(static_cast<ParamID>(i))->Add(i, i / 100.0);
  // The id limit equals the number of queues, so no id is refused and the queue cap alone decides
  // what is left out.
  Vst3ChangeSchedule schedule(&changes, static_cast<ParamID>(queues), 512);
  int taken = 0;
  int done = 0;
  while (!schedule.Empty()) {
    done = schedule.NextOffset();
    schedule.TakeDue(done, [&](ParamID, double, int) { ++taken; });
  }
  // Each queue holds one point, so the points taken count the queues kept.
  EXPECT_EQ(taken, Vst3ChangeSchedule::kMaxQueues);
}

}  // namespace vst3
}  // namespace lumeta
