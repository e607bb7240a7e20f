program CallsDeepRecursion;
{ Five thousand nested calls, each with an array of its own: deep, but
  within the stack. }
var
  deepest: integer;

function Depth(n: integer): integer;
var
  cells: array[1..100] of integer;
  k: integer;
begin
  for k := 1 to 100 do
    cells[k] := n + k;
  if n = 5000 then
    Depth := cells[100]
  else
    Depth := Depth(n + 1) - 1;
  if cells[1] <> n + 1 then
    writeln('a frame was overwritten at ', n);
end;

begin
  deepest := Depth(1);
  writeln(deepest);
end.
