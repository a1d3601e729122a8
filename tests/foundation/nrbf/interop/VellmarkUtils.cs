// A value type from a utility library: written inline wherever a member is typed with it.
namespace Vellmark {
[System.Serializable]
public struct Vec2 { public float x; public float y; }
}
