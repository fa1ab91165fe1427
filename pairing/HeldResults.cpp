// SPDX-License-Identifier: MIT
#include "pairing/HeldResults.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "common/LargePages.h"
#include "common/ParallelRanges.h"
#include "pairing/PairingOutputs.h"
#include "xgeo/core/XText.h"

namespace {

// Parcels written per round on several threads: bounds the text held in
// memory before it goes to the outputs.
constexpr std::size_t kWriteRound = 4096;

// Null tells the record writer that no verdicts were made. Otherwise the pointer starts at the
// parcel's first vector, and the parcel's own vertex count bounds what may be read from it.
const NeighbourVerdict* VerdictsAt(const std::vector<NeighbourVerdict>& verdicts,
                                   std::size_t first) {
  return verdicts.empty() ? nullptr : verdicts.data() + first;
}

// key is that of the zone's first parcel and stands for the whole zone, in the report and in its
// message. The shift is rounded in the message only: 1.234 reads 1.23 m, while report.shift keeps
// the full value.
GroupReport ZoneReport(const DisagreeingGroup& zone, const std::string& key) {
  GroupReport report;
  report.zone = true;
  report.key = key;
  report.parcels = zone.parcels.size();
  report.shift = zone.shift;
  report.outline = zone.outline;
  report.message = "zone de " + std::to_string(zone.parcels.size()) + " parcelles decalee de " +
                   TextFormat("%.2f", zone.shift) + " m, suivie par le deplacement (parcelle " +
                   key + ")";
  return report;
}

// A boundary lies between exactly two parcels, hence the fixed count; both keys are reported.
GroupReport BoundaryReport(const DisagreeingGroup& boundary, const std::string& key,
                           const std::string& other_key) {
  GroupReport report;
  report.key = key;
  report.other_key = other_key;
  report.parcels = 2;
  report.shift = boundary.shift;
  report.outline = boundary.outline;
  report.message = "Limite entre " + key + " et " + other_key + " deplacee de " +
                   TextFormat("%.2f", boundary.shift) + " m";
  return report;
}

}  // namespace

// A thread's parcels, kept as they are.
class HeldResults::KeptLane : public ParcelResults::Lane {
 public:
  void Add(PairedParcel&& parcel) override { parcels.push_back(std::move(parcel)); }

  std::vector<PairedParcel> parcels;
};

// A thread count of 0 is raised to 1, which makes Finish write in order without starting a round.
HeldResults::HeldResults(const HeldChecks& checks, std::size_t threads, PairingOutputs& outputs,
                         Done done)
    : checks_(checks),
      threads_(threads < 1 ? 1 : threads),
      outputs_(outputs),
      done_(std::move(done)) {}

// The error sink goes unused, since a lane does nothing but store parcels.
std::unique_ptr<ParcelResults::Lane> HeldResults::MakeLane(XError*) const {
  return std::make_unique<KeptLane>();
}

// Accepts only lanes made by this class's MakeLane, as the cast is unchecked. The order of the
// Take calls becomes the run order, and so the order of the output. The lane is left empty.
void HeldResults::Take(Lane& lane) {
  auto& kept = static_cast<KeptLane&>(lane);
  for (PairedParcel& parcel : kept.parcels)
    held_.push_back(std::move(parcel));
  kept.parcels.clear();
}

void HeldResults::Reserve(std::size_t parcels) {
  ReserveLargePages(held_, parcels);
}

// The order of steps matters: the offsets index the verdicts, and the zone steps must be in the
// parcels before any record is written. Without the vector check zone_steps stays empty and the
// parcels keep the step they came with.
std::vector<GroupReport> HeldResults::Finish() {
  const std::vector<std::size_t> first = FirstVectors();
  std::vector<GroupReport> groups;
  std::vector<double> zone_steps;
  const std::vector<NeighbourVerdict> verdicts = Judge(first, groups, zone_steps);
  for (std::size_t p = 0; p < zone_steps.size(); ++p)
    held_[p].polygon_judge.step = zone_steps[p];
  if (threads_ > 1)
    WriteOnThreads(verdicts, first);
  else
    WriteInOrder(verdicts, first);
  held_.clear();
  return groups;
}

// Running totals with one extra entry: parcels of 4, 0 and 3 vectors give 0, 4, 4, 7. The last
// entry is the total, and it exists even when no parcel is held.
std::vector<std::size_t> HeldResults::FirstVectors() const {
  std::vector<std::size_t> first(held_.size() + 1, 0);
  for (std::size_t p = 0; p < held_.size(); ++p) {
    first[p + 1] = first[p];
    for (const PartPairs& part : held_[p].parts)
      first[p + 1] += part.before.size();
  }
  return first;
}

std::vector<NeighbourVerdict> HeldResults::Judge(const std::vector<std::size_t>& first,
                                                 std::vector<GroupReport>& groups,
                                                 std::vector<double>& zone_steps) const {
  if (!checks_.vectors) return {};
  const std::vector<ParcelVector> vectors = HeldVectors(first);
  std::vector<NeighbourVerdict> verdicts =
      NeighbourDisagreement(vectors, checks_.neighbours, threads_);
  // With the groups check off, every parcel still gets a step of 0.
  zone_steps.assign(held_.size(), 0.0);
  if (checks_.groups) {
    const DisagreeingGroups found = GroupDisagreements(vectors, verdicts, checks_.neighbours);
    zone_steps = ZoneSteps(vectors, found.zones, held_.size());
    // Groups also raises limits in verdicts, so it has to run before they are returned.
    groups = Groups(found, first, verdicts);
  }
  return verdicts;
}

// The vector is sized in full first; each parcel then fills only its own slots from first[p], so
// the threads never write the same element and need no lock.
std::vector<ParcelVector> HeldResults::HeldVectors(const std::vector<std::size_t>& first) const {
  std::vector<ParcelVector> vectors;
  ReserveLargePages(vectors, first.back());
  vectors.resize(first.back());
  RunInRanges(threads_, held_.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t p = begin; p < end; ++p) {
      ParcelVector* next = vectors.data() + first[p];
      for (const PartPairs& part : held_[p].parts) {
        for (std::size_t i = 0; i < part.before.size(); ++i)
          *next++ = {p, part.before[i], part.after[i]};
      }
    }
  });
  return vectors;
}

// Builds the reports and, for zones, edits the verdicts in place; moved boundaries are reported
// but leave their verdicts alone.
std::vector<GroupReport> HeldResults::Groups(const DisagreeingGroups& found,
                                             const std::vector<std::size_t>& first,
                                             std::vector<NeighbourVerdict>& verdicts) const {
  std::vector<std::pair<std::size_t, GroupReport>> made;
  for (const DisagreeingGroup& zone : found.zones) {
    // A re-surveyed zone: the after parcels are the better survey, and the
    // move follows them; its parcels are not damaged by their vectors
    // within the zone's step (nor, by ZoneSteps, by polygon stretches bent
    // by it, theirs and those of the parcels beside).
    const double reach = ZoneReach(zone, checks_.neighbours);
    for (const std::size_t p : zone.parcels) {
      for (std::size_t k = first[p]; k < first[p + 1]; ++k) {
        // Raising the limit to the distance itself means off no longer exceeds it: with a reach of
        // 1.5, an off of 1.2 against a limit of 0.5 gets a limit of 1.2. A vector off by 2.0 keeps
        // its limit, and std::max never lowers one.
        if (verdicts[k].off <= reach)
          verdicts[k].limit = std::max(verdicts[k].limit, verdicts[k].off);
      }
    }
    made.emplace_back(zone.parcels.front(), ZoneReport(zone, held_[zone.parcels.front()].key));
  }
  for (const DisagreeingGroup& boundary : found.boundaries) {
    made.emplace_back(
        boundary.parcels.front(),
        BoundaryReport(boundary, held_[boundary.parcels[0]].key, held_[boundary.parcels[1]].key));
  }
  // Reports are put in run order by their first parcel. The sort is stable, so a zone stays ahead
  // of a boundary that starts at the same parcel.
  std::stable_sort(made.begin(), made.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GroupReport> groups;
  for (auto& entry : made)
    groups.push_back(std::move(entry.second));
  return groups;
}

// One WrittenParcel is reused for every record, so the observer must take what it needs from it
// during the call.
void HeldResults::WriteInOrder(const std::vector<NeighbourVerdict>& verdicts,
                               const std::vector<std::size_t>& first) {
  WrittenParcel written;
  for (std::size_t p = 0; p < held_.size(); ++p) {
    outputs_.Records().Write(held_[p], VerdictsAt(verdicts, first[p]), written);
    done_(written);
  }
}

// Gives the same order as WriteInOrder. Only this thread appends to the outputs and calls done_;
// the workers touch nothing but the texts and slots of the round being formatted.
void HeldResults::WriteOnThreads(const std::vector<NeighbourVerdict>& verdicts,
                                 const std::vector<std::size_t>& first) {
  // Two rounds in flight: the next one is formatted on the threads while
  // this one's outcomes go to the observers, one after the other.
  struct Round {
    // One text per thread, and below it one outcome per parcel of the round, so no two workers
    // share either.
    std::vector<std::unique_ptr<RecordText>> texts;
    std::vector<WrittenParcel> written;
  };
  std::array<Round, 2> rounds;
  for (Round& round : rounds) {
    for (std::size_t w = 0; w < threads_; ++w)
      round.texts.push_back(outputs_.MakeText());
    round.written.resize(std::min(held_.size(), kWriteRound));
  }
  const auto format = [&](Round& round, std::size_t begin) {
    // The last round may be short: 10000 parcels make rounds of 4096, 4096 and 1808.
    const std::size_t end = std::min(held_.size(), begin + kWriteRound);
    RunInRanges(threads_, end - begin, [&](std::size_t from, std::size_t to, std::size_t w) {
      for (std::size_t k = from; k < to; ++k) {
        // k counts within the round and selects the outcome slot; p is the parcel's place in the
        // run and selects its data and verdicts.
        const std::size_t p = begin + k;
        round.texts[w]->Records().Write(held_[p], VerdictsAt(verdicts, first[p]), round.written[k]);
      }
    });
  };
  // The first round is formatted ahead of the loop, so that each pass finds its own round ready
  // and only has to prepare the next.
  if (!held_.empty()) format(rounds[0], 0);
  // r flips between 0 and 1, so a round is refilled only after the previous pass has appended its
  // texts and reported its outcomes.
  for (std::size_t begin = 0, r = 0; begin < held_.size(); begin += kWriteRound, r ^= 1) {
    Round& round = rounds[r];
    // Ranges follow the run order: so do the texts, one after the other.
    for (const std::unique_ptr<RecordText>& text : round.texts)
      outputs_.Append(*text);
    const std::size_t next = begin + kWriteRound;
    std::thread formatting;
    if (next < held_.size()) {
      try {
        // std::ref makes the thread fill the round itself; std::thread would otherwise try to copy
        // it, which its unique_ptr members do not allow.
        formatting = std::thread(format, std::ref(rounds[r ^ 1]), next);
      } catch (const std::system_error&) {
        // When the system cannot start another thread, the next round is formatted here before the
        // outcomes are reported: slower, with the same result.
        format(rounds[r ^ 1], next);
      }
    }
    for (std::size_t k = 0; k < std::min(held_.size(), next) - begin; ++k)
      done_(round.written[k]);
    // The next pass appends the round this thread is filling, so it must be finished first;
    // destroying a thread that is still joinable would also end the program.
    if (formatting.joinable()) formatting.join();
  }
}
