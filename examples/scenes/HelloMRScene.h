#pragma once
// "HelloMR": the first example. The session rig, the input facade with the laser, a few objects
// in view (one of them swinging), a button that opens the home menu, and the shell.
namespace Examples {

class HelloMRScene {
 public:
  static constexpr const char* Name = "HelloMR";
  static void Build();
};

}  // namespace Examples
