#pragma once

// Boost.Math's errors come back as NaN rather than as exceptions: a picture
// or a report is never to fail for one of its numbers.

#include <boost/math/policies/policy.hpp>

namespace polyfit::stats {

using Quiet = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;

}  // namespace polyfit::stats
