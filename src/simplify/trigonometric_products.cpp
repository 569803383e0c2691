/*
 * Shortens a product by adding up the powers of sine, cosine, tangent and cotangent that share an
 * argument, keeping circular and hyperbolic functions apart. CombineTrigonometricPowers gathers
 * the factors into groups through MemberOf, Combined picks new powers for each group, and
 * AppendCombined turns those into factors. The caller's list is replaced only at the very end, so
 * a false return leaves it as it was.
 */
#include "trigonometric_products.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

namespace derive::simplify {

namespace {

// Each family's sine, cosine, tangent and cotangent, in the order of the
// roles below.
enum Role : unsigned char { kSine, kCosine, kTangent, kCotangent };
constexpr std::size_t kRoles = 4;
using Family = std::array<std::string_view, kRoles>;
// The row is the family number kept in Member and Group, and the column is cast straight to a
// Role, so the names must stay in Role order.
constexpr std::array<Family, 2> kFamilies{{
    {NameOf(FunctionId::kSin), NameOf(FunctionId::kCos), NameOf(FunctionId::kTan),
     NameOf(FunctionId::kCotan)},
    {NameOf(FunctionId::kSinh), NameOf(FunctionId::kCosh), NameOf(FunctionId::kTanh),
     NameOf(FunctionId::kCotanh)},
}};
// Higher powers are left alone, so that no sum of them overflows.
constexpr std::int64_t kHighestPower = 64;

struct Member {
  std::size_t family;
  Role role;
  Expr argument;
  std::int64_t power;
};

// The factor as a whole power of a sine, cosine, tangent or cotangent;
// nothing else.
std::optional<Member> MemberOf(const Expr& factor) {
  const bool power = factor->kind == Kind::kPower;
  const Expr base = power ? factor->operands[0] : factor;
  if (base->kind != Kind::kFunction) return std::nullopt;
  std::int64_t n = 1;
  if (power) {
    const Expr exponent = factor->operands[1];
    // A factor such as sin(x)^(1/2) or sin(x)^y is no member and stays in the product untouched.
    if (!IsNumber(exponent) || !exponent->number.IsInteger()) return std::nullopt;
    n = exponent->number.Numerator();
    if (n > kHighestPower || n < -kHighestPower) return std::nullopt;
  }
  for (std::size_t f = 0; f < kFamilies.size(); ++f) {
    for (std::size_t r = 0; r < kRoles; ++r) {
      if (NameIs(base->name, kFamilies[f][r])) {
        return Member{f, static_cast<Role>(r), base->operands[0], n};
      }
    }
  }
  return std::nullopt;
}

// The members of one family with one argument, and which roles they hold.
struct Group {
  std::size_t family;
  Expr argument;
  std::array<std::int64_t, kRoles> powers{};
  // One bit for each role met. It stays set when the powers of that role add up to 0, so it tells
  // what was present, not what is left.
  unsigned roles = 0;
  std::optional<TrigonometricPowers> combined;
};

Expr PowerOf(Arena& arena, std::string_view name, const Expr& argument, std::int64_t n) {
  const Expr function = MakeFunction(arena, name, argument);
  return n == 1 ? function : MakePower(arena, function, MakeNumber(arena, n));
}

// The combined powers of a group as factors; false where 2*u is not made.
bool AppendCombined(Arena& arena, const Group& group, Twice twice, SmallVector<Expr, 8>& factors) {
  // sin(u)^n*cos(u)^n is (sin(2*u)/2)^n, and the same holds for sinh and cosh. With n = 2 this
  // appends sin(2*u)^2 and 2^-2. On false, `factors` may already hold some of the group, so the
  // caller must drop it.
  const Family& family = kFamilies[group.family];
  const TrigonometricPowers& p = *group.combined;
  const std::array<std::int64_t, kRoles> powers{p.sine, p.cosine, p.tangent, p.cotangent};
  for (std::size_t r = 0; r < kRoles; ++r) {
    if (powers[r] != 0) factors.push_back(PowerOf(arena, family[r], group.argument, powers[r]));
  }
  if (p.doubledSine == 0) return true;
  const MaybeExpr doubled = twice(arena, group.argument);
  if (!doubled) return false;
  factors.push_back(PowerOf(arena, family[kSine], *doubled, p.doubledSine));
  factors.push_back(MakePower(arena, SmallNumber(2), MakeNumber(arena, -p.doubledSine)));
  return true;
}

bool SamePowers(const TrigonometricPowers& a, const TrigonometricPowers& b) {
  return a.sine == b.sine && a.cosine == b.cosine && a.tangent == b.tangent &&
         a.cotangent == b.cotangent && a.doubledSine == b.doubledSine;
}

std::int64_t Smaller(std::int64_t a, std::int64_t b) { return a < b ? a : b; }

}  // namespace

std::optional<TrigonometricPowers> Combined(const TrigonometricPowers& given) {
  // Tangent and cotangent are first spelled out as sine and cosine: sin(u)^2*cotan(u) gives s = 1
  // and c = 1, which is sin(2*u)/2.
  const std::int64_t s = given.sine + given.tangent - given.cotangent;
  const std::int64_t c = given.cosine - given.tangent + given.cotangent;
  // With both at 0, as for tan(u)*cotan(u), all the powers are 0 and the group leaves no factor.
  if (s == 0 || c == 0) return TrigonometricPowers{s, c, 0, 0, 0};
  if (s == c) return TrigonometricPowers{0, 0, 0, 0, s};
  if (s > 0 && c < 0) {
    // Taking the smaller magnitude uses up the sine, the cosine or both: sin(u)^3/cos(u) has s =
    // 3, c = -1 and k = 1, which gives sin(u)^2*tan(u).
    const std::int64_t k = Smaller(s, -c);
    return TrigonometricPowers{s - k, c + k, k, 0, 0};
  }
  // cos/sin is cotan, both defined where sin is not 0; cos/sin^2 is left,
  // as cotan/sin is no shorter.
  if (s == -c) return TrigonometricPowers{0, 0, 0, c, 0};
  return std::nullopt;
}

bool CombineTrigonometricPowers(Arena& arena, SmallVector<Expr, 8>& factors, Twice twice) {
  SmallVector<Group, 4> groups(arena);
  std::size_t members = 0;
  for (const Expr& factor : factors) {
    const std::optional<Member> member = MemberOf(factor);
    if (!member) continue;
    ++members;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.family == member->family && Equal(g.argument, member->argument);
    });
    if (group == groups.end()) {
      groups.push_back(Group{member->family, member->argument, {}, 0, std::nullopt});
      // Looked up afresh, because push_back may have moved the groups to new memory.
      group = groups.end() - 1;
    }
    group->powers[member->role] += member->power;
    group->roles |= 1U << member->role;
  }
  if (members < 2) return false;
  bool any = false;
  for (Group& group : groups) {
    // A single role has nothing to combine with, even if it came from several factors.
    if (std::popcount(group.roles) < 2) continue;
    const auto& p = group.powers;
    const TrigonometricPowers given{p[kSine], p[kCosine], p[kTangent], p[kCotangent], 0};
    // The result can equal what was given; that is dropped below, so that running this again on
    // its own output reports no change.
    group.combined = Combined(given);
    // tanh(u)/cosh(u) is combined already: a product made again is left.
    if (group.combined && SamePowers(*group.combined, given)) group.combined.reset();
    any = any || group.combined.has_value();
  }
  if (!any) return false;
  // Built apart from `factors`, since `twice` may still fail after some groups are done. Untouched
  // factors come first and combined ones after them, so the original order is not kept.
  SmallVector<Expr, 8> kept(arena);
  for (const Expr& factor : factors) {
    const std::optional<Member> member = MemberOf(factor);
    const bool combined =
        member && std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
          return g.combined && g.family == member->family && Equal(g.argument, member->argument);
        });
    if (!combined) kept.push_back(factor);
  }
  for (const Group& group : groups) {
    if (group.combined && !AppendCombined(arena, group, twice, kept)) return false;
  }
  // The list may end up empty, which stands for a product of 1.
  factors.Truncate(0);
  factors.Append(kept);
  return true;
}

}  // namespace derive::simplify
