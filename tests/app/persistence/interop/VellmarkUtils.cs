// The utility library's value types.
namespace Vellmark {
[System.Serializable]
public struct Vec3 { public float X; public float Y; public float Z; }
}
